// A stand-in application module for the host's tests. It reports on stdout
// what the host handed it and what happens to the window, and acts on a few
// switches among its arguments:
//   --minimise-when-shown  minimises the window once it is on the screen
//   --close-when-shown     closes the window once it is on the screen
//   --spawn-child          starts a long-running child process tied to the host
// Built twice: as a module that starts (a coloured rectangle fills the
// window) and, with FAKE_MODULE_FAILS, as one whose root view fails.
#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTimer>

#include <cstdio>

#include "core/startup/app_entry.h"
#include "host/posix/child_process_tie.h"

namespace {

void report(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

QString geometryText(const QQuickWindow* window) {
    const QRect geometry = window->geometry();
    return QStringLiteral("%1,%2 %3x%4").arg(geometry.x()).arg(geometry.y()).arg(geometry.width()).arg(geometry.height());
}

void watchWindow(QQuickWindow* window, const QStringList& arguments) {
    auto* frames = new int(0);
    QObject::connect(window, &QObject::destroyed, [frames] { delete frames; });
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [window, frames] {
            if (++*frames == 1) {
                report(QStringLiteral("first-frame opacity=%1").arg(window->opacity()));
            }
        },
        Qt::QueuedConnection);
    QObject::connect(window, &QWindow::opacityChanged, window, [window, frames, arguments](qreal opacity) {
        report(QStringLiteral("opacity %1 frames=%2").arg(opacity).arg(*frames));
        if (opacity < 1.0) {
            return;
        }
        report(QStringLiteral("shown title=%1 geometry=%2").arg(window->title(), geometryText(window)));
        if (arguments.contains(QStringLiteral("--minimise-when-shown"))) {
            QTimer::singleShot(0, window, [window] { window->setWindowStates(Qt::WindowMinimized); });
        }
        if (arguments.contains(QStringLiteral("--close-when-shown"))) {
            QTimer::singleShot(0, window, [window] { window->close(); });
        }
    });
    QObject::connect(window, &QWindow::windowStateChanged, window, [](Qt::WindowState state) {
        report(QStringLiteral("state %1").arg(state == Qt::WindowMinimized ? "minimised" : "normal"));
    });
}

}  // namespace

extern "C" NORVANE_APP_EXPORT int norvane_app_main(const NorvaneHostContext* context) {
    QQuickWindow* window = context->window;
    const QStringList arguments = *context->arguments;
    report(
        QStringLiteral("arguments %1")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(arguments)).toJson(QJsonDocument::Compact))));
    QStringList plugins;
    for (int i = 0; i < context->pluginCount; ++i) {
        const NorvaneHostPlugin& plugin = context->plugins[i];
        plugins << (QString::fromLatin1(plugin.name) +
                    (plugin.instance != nullptr ? QString() : QStringLiteral("(null)")));
    }
    report(QStringLiteral("plugins %1").arg(plugins.join(QLatin1Char(','))));
    report(QStringLiteral("entry visible=%1 opacity=%2 title=%3 geometry=%4")
               .arg(window->isVisible() ? 1 : 0)
               .arg(window->opacity())
               .arg(window->title(), geometryText(window)));
    watchWindow(window, arguments);

    if (arguments.contains(QStringLiteral("--spawn-child"))) {
        auto* child = new QProcess(window);
        child->setChildProcessModifier(posixhost::childProcessTie());
        child->start(QStringLiteral("sleep"), {QStringLiteral("600")});
        if (child->waitForStarted()) {
            report(QStringLiteral("child %1").arg(child->processId()));
        }
    }

#ifdef FAKE_MODULE_FAILS
    report(QStringLiteral("failing"));
    return 1;
#else
    QQmlComponent component(context->engine);
    component.setData("import QtQuick\nRectangle { anchors.fill: parent; color: \"#1e6fd9\" }", QUrl());
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (root == nullptr) {
        report(QStringLiteral("root view failed: %1").arg(component.errorString()));
        return 1;
    }
    root->setParentItem(window->contentItem());
    report(QStringLiteral("started"));
    return 0;
#endif
}
