// norvane-screenshots <out-dir> [languages...]: starts the client for every
// picture of screenshot_shots.cpp and language (the real start-up over the
// local backend with the demo account, the stand-in network) and writes
// <out-dir>/<language>/<picture>.png. Used by scripts/screenshots.
// NORVANE_SHOTS (comma-separated picture names) takes only those pictures.
#include "tests/screens/screen_harness.h"
#include "tests/screens/screenshot_shots.h"

#include "core/navigation/app_router.h"

#include <QDir>
#include <QGuiApplication>
#include <QTest>
#include <QTextStream>

// Takes each picture with a client of its own, so no state passes from one to the next. A failed
// picture is logged and counted, and the run goes on. The exit code is 2 without an output folder,
// 1 if a picture failed, otherwise 0.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: norvane-screenshots <out-dir> [languages...]\n";
        return 2;
    }
    const QString out = args.takeFirst();
    QStringList languages;
    // Languages may be separate arguments or joined by commas: "en,ar ru" gives en, ar and ru.
    for (const QString& arg : args) languages += arg.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (languages.isEmpty()) languages = {QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("ru")};

    // An unset variable gives an empty list, which takes every picture. Names must match whole:
    // "main" does not take "main-menu".
    const QStringList only = QString::fromLocal8Bit(qgetenv("NORVANE_SHOTS")).split(QLatin1Char(','), Qt::SkipEmptyParts);

    int failures = 0;
    QTextStream log(stdout);
    for (const QString& language : languages) {
        for (const screens::Shot& shot : screens::screenshotShots()) {
            if (!only.isEmpty() && !only.contains(shot.file)) continue;
            screens::HarnessOptions options;
            options.language = language;
            options.signedIn = shot.signedIn;
            // A signed-in start must land on "main", the route awaited below, so the dashboard
            // counts as seen.
            options.dashboardSeen = shot.signedIn;
            options.buildSettingsPorts = true;
            // Destroyed at the end of each pass, which frees the fixed ports for the next harness.
            screens::ScreenHarness h(options);
            bool ok = h.start();
            if (ok) ok = h.waitForRoute(shot.signedIn ? QStringLiteral("main") : QStringLiteral("welcome"));
            if (ok && !shot.route.isEmpty())
                ok = shot.push ? h.router()->pushNamed(shot.route) : h.router()->goNamed(shot.route);
            if (ok && shot.prepare) ok = shot.prepare(h);
            if (ok) ok = h.waitForStillPicture();
            const QString path = QDir(out).filePath(language + QLatin1Char('/') + shot.file + QStringLiteral(".png"));
            if (ok) ok = h.saveScreenshot(path);
            log << (ok ? "wrote " : "FAILED ") << path << Qt::endl;
            if (!ok) ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
