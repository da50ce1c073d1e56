// Glass surfaces blur what lies behind them: once a page is at rest, each
// glass reads the part of its backdrop that it covers, also after the page
// slid in, after a scroll and after the window changed size (a glass that
// kept the place it had while its page was still moving showed another part
// of the backdrop, cut off by a hard edge).
#include "tests/screens/screen_harness.h"

#include <QQuickItem>
#include <QTest>
#include "support/test_main.h"

namespace tst_glass {

using screens::HarnessOptions;
using screens::ScreenHarness;

namespace {

QList<QQuickItem*> glassSources(QQuickItem* root) {
    QList<QQuickItem*> found;
    QList<QQuickItem*> queue{root};
    while (!queue.isEmpty()) {
        QQuickItem* item = queue.takeFirst();
        if (item->objectName() == QLatin1String("glassBackdropSource")) found << item;
        queue << item->childItems();
    }
    return found;
}

// Every visible glass of the window reads the part of its backdrop it lies
// over (to half a pixel); returns how many were checked.
int verifyGlassReadsWhatIsBehind(ScreenHarness& h) {
    int checked = 0;
    for (QQuickItem* source : glassSources(h.window()->contentItem())) {
        QQuickItem* glass = source->parentItem() ? source->parentItem()->parentItem() : nullptr;
        auto* backdrop = source->property("sourceItem").value<QQuickItem*>();
        if (!glass || !backdrop || !glass->isVisible() || glass->width() <= 0) continue;
        const QRectF expected = glass->mapRectToItem(backdrop, QRectF(0, 0, glass->width(), glass->height()));
        const QRectF read = source->property("sourceRect").toRectF();
        const bool same = std::abs(read.x() - expected.x()) <= 0.5 && std::abs(read.y() - expected.y()) <= 0.5 &&
                          std::abs(read.width() - expected.width()) <= 0.5 &&
                          std::abs(read.height() - expected.height()) <= 0.5;
        if (!same) {
            qWarning() << "glass at" << glass->mapRectToScene(QRectF(0, 0, glass->width(), glass->height())) << "reads"
                       << read << "of its backdrop, but lies over" << expected;
            return -1;
        }
        ++checked;
    }
    return checked;
}

}  // namespace

class TstGlass : public QObject {
    Q_OBJECT

private slots:
    // The welcome page slides in over the waiting screen; its sign-up button
    // is glass.
    void signedOutPageAfterItSlidIn_data() { screens::addLanguageRows(); }
    void signedOutPageAfterItSlidIn() {
        QFETCH(QString, language);
        HarnessOptions options;
        options.language = language;
        options.signedIn = false;
        options.standInNetwork = false;
        ScreenHarness h(options);
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("welcome")));
        QQuickItem* button = h.waitFor(QStringLiteral("signUpWithEmail"));
        QVERIFY(button);
        QVERIFY(h.waitUntilAtRest(button));
        QVERIFY(h.waitForStillPicture());
        QVERIFY(verifyGlassReadsWhatIsBehind(h) > 0);
    }

    // The main screen's card is glass: at rest, after its page scrolled in a
    // low window and after the window grew again.
    void mainScreenCardWhenTheWindowChanges_data() { screens::addLanguageRows(); }
    void mainScreenCardWhenTheWindowChanges() {
        QFETCH(QString, language);
        ScreenHarness h(HarnessOptions::signedInUser(language));
        QVERIFY(h.openMainScreen());
        QQuickItem* flag = h.waitFor(QStringLiteral("serverCountryFlag"));
        QVERIFY(flag);
        QVERIFY(h.waitUntilAtRest(flag));
        QVERIFY(h.waitForStillPicture());
        QVERIFY(verifyGlassReadsWhatIsBehind(h) > 0);

        h.window()->resize(360, 480);
        QTRY_COMPARE(h.window()->contentItem()->height(), 480.0);
        QQuickItem* scroll = h.find(QStringLiteral("servicePlanScroll"));
        QVERIFY(scroll);
        const qreal last = scroll->property("contentHeight").toReal() - scroll->height();
        QVERIFY(last > 0);
        scroll->setProperty("contentY", last);
        QVERIFY(h.waitForStillPicture());
        QVERIFY(verifyGlassReadsWhatIsBehind(h) > 0);

        h.window()->resize(430, 900);
        QTRY_COMPARE(h.window()->contentItem()->height(), 900.0);
        QVERIFY(h.waitForStillPicture());
        QVERIFY(verifyGlassReadsWhatIsBehind(h) > 0);
    }
};

NORVANE_TEST_MAIN(TstGlass)

}  // namespace tst_glass
#include "tst_glass.moc"
