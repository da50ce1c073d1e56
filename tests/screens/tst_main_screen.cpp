// The main connection screen in a real window, in English and Arabic: a
// signed-in start lands on it with the first server's flag and name,
// "Disconnected" and "Connect"; Connect leads to "Connected" and a running
// time, Disconnect returns; the card opens the server list; the side menu
// leads to the account, settings and referral pages, its back control at
// the start edge with the entries; the no-internet dialog follows the
// reachability monitor; Connect and Disconnect pressed from the keyboard
// keep the focus ring on the button.
#include "tests/screens/screen_harness.h"

#include "core/navigation/app_router.h"
#include "features/shared/presentation/countries/country_table.h"
#include "l10n/s.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_main_screen {

using screens::HarnessOptions;
using screens::ScreenHarness;

class TstMainScreen : public QObject {
    Q_OBJECT

    static void languages() { screens::addLanguageRows(true); }

    static bool openMain(ScreenHarness& h) { return h.openMainScreen(); }

private slots:
    void connectAndDisconnect_data() { languages(); }
    void connectAndDisconnect() {
        QFETCH(QString, language);
        QFETCH(bool, mirrored);
        ScreenHarness h(HarnessOptions::signedInUser(language, /*standInNetwork=*/true));
        QVERIFY(openMain(h));
        QCOMPARE(h.mirrored(), mirrored);
        const S& s = S::current();

        const QString firstCountry = h.backend().servers().first().countryCode;
        QVERIFY(h.find(QStringLiteral("serverCountryFlag")));
        QCOMPARE(h.text(QStringLiteral("serverCountryName")), CountryTable::instance().name(firstCountry));
        QVERIFY(!h.text(QStringLiteral("serverCountryName")).isEmpty());
        QCOMPARE(h.text(QStringLiteral("serverStatus")), s.commonDisconnected());
        QCOMPARE(h.text(QStringLiteral("servicePlanSwitch")), s.dashboardButtonTitleConnect());
        QCOMPARE(h.text(QStringLiteral("servicePlanTime")), QStringLiteral("00:00:00"));

        // The flag stands at the start edge: the right one in Arabic.
        const QRectF flag = h.sceneRect(QStringLiteral("serverCountryFlag"));
        QCOMPARE(flag.center().x() > h.window()->width() / 2.0, mirrored);

        QVERIFY(h.click(QStringLiteral("servicePlanSwitch")));
        QTRY_COMPARE_WITH_TIMEOUT(h.text(QStringLiteral("serverStatus")), s.commonConnected(), 60000);
        QCOMPARE(h.text(QStringLiteral("servicePlanSwitch")), s.dashboardButtonTitleDisconnect());
        QTRY_VERIFY_WITH_TIMEOUT(h.text(QStringLiteral("servicePlanTime")) >= QStringLiteral("00:00:02"), 10000);

        QVERIFY(h.click(QStringLiteral("servicePlanSwitch")));
        QTRY_COMPARE_WITH_TIMEOUT(h.text(QStringLiteral("serverStatus")), s.commonDisconnected(), 60000);
        QCOMPARE(h.text(QStringLiteral("servicePlanSwitch")), s.dashboardButtonTitleConnect());
        QCOMPARE(h.text(QStringLiteral("servicePlanTime")), QStringLiteral("00:00:00"));
    }

    void cardAndSideMenu_data() { languages(); }
    void cardAndSideMenu() {
        QFETCH(QString, language);
        QFETCH(bool, mirrored);
        ScreenHarness h(HarnessOptions::signedInUser(language));
        QVERIFY(openMain(h));

        QVERIFY(h.click(QStringLiteral("serverCountryInfo")));
        QVERIFY(h.waitForRoute(QStringLiteral("servers")));
        QVERIFY(h.router()->pop());
        QVERIFY(h.waitForRoute(QStringLiteral("main")));

        // The burger stands at the start edge; the menu opens from it.
        const QRectF burger = h.sceneRect(QStringLiteral("burgerButton"));
        QCOMPARE(burger.center().x() > h.window()->width() / 2.0, mirrored);

        const QList<std::pair<QString, QString>> entries{{QStringLiteral("drawerAccount"), QStringLiteral("profile")},
                                                         {QStringLiteral("drawerSettings"), QStringLiteral("settings")},
                                                         {QStringLiteral("drawerReferral"), QStringLiteral("referral")}};
        for (const auto& [entry, route] : entries) {
            QVERIFY(h.click(QStringLiteral("burgerButton")));
            QVERIFY(h.waitFor(entry));
            const QRectF menu = h.sceneRect(QStringLiteral("appDrawer"));
            QCOMPARE(menu.center().x() > h.window()->width() / 2.0, mirrored);
            // The back control stands at the menu's start edge, like the
            // entries' icons: the right one in Arabic.
            const QRectF back = h.sceneRect(QStringLiteral("drawerBack"));
            QCOMPARE(back.center().x() > menu.center().x(), mirrored);
            QVERIFY(menu.contains(back));
            QVERIFY(h.click(entry));
            QVERIFY(h.waitForRoute(route));
            QVERIFY(h.waitUntilGone(QStringLiteral("appDrawer")));
            QVERIFY(h.router()->goNamed(QStringLiteral("main")));
            QVERIFY(h.waitFor(QStringLiteral("servicePlanSwitch")));
        }
        // The keyboard reaches the menu button and opens the menu.
        QVERIFY(h.find(QStringLiteral("burgerButton"))->property("activeFocusOnTab").toBool() ||
                h.find(QStringLiteral("burgerButton"))->property("focusPolicy").toInt() != Qt::NoFocus);
    }

    // Connect and Disconnect pressed from the keyboard: the button keeps
    // the focus and its focus ring through the change (it is hidden while
    // the connection changes); a press of the mouse ends the ring.
    void keyboardKeepsTheFocusRing_data() { languages(); }
    void keyboardKeepsTheFocusRing() {
        QFETCH(QString, language);
        HarnessOptions options;
        options.language = language;
        ScreenHarness h(options);
        QVERIFY(openMain(h));
        const S& s = S::current();
        h.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(h.window()));
        QQuickItem* button = h.find(QStringLiteral("servicePlanSwitch"));
        QQuickItem* ring = button->findChild<QQuickItem*>(QStringLiteral("focusRing"));
        QVERIFY(ring);
        // Tab until the button has the focus; while the screen (re)loads,
        // after the window became active, its content is hidden and only the
        // menu button takes Tab.
        const auto tabbedTo = [&] {
            if (h.window()->activeFocusItem() == button) return true;
            if (button->isVisible() && button->isEnabled()) h.key(Qt::Key_Tab);
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(tabbedTo(), 15000);
        QVERIFY(ring->isVisible());

        h.key(Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(h.text(QStringLiteral("serverStatus")), s.commonConnected(), 60000);
        QTRY_COMPARE(h.window()->activeFocusItem(), button);
        QVERIFY(ring->isVisible());

        h.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(h.text(QStringLiteral("serverStatus")), s.commonDisconnected(), 60000);
        QTRY_COMPARE(h.window()->activeFocusItem(), button);
        QVERIFY(ring->isVisible());

        QVERIFY(h.click(QStringLiteral("servicePlanSwitch")));
        QTRY_COMPARE_WITH_TIMEOUT(h.text(QStringLiteral("serverStatus")), s.commonConnected(), 60000);
        QVERIFY(!ring->isVisible());
        QVERIFY(h.click(QStringLiteral("servicePlanSwitch")));
        QTRY_COMPARE_WITH_TIMEOUT(h.text(QStringLiteral("serverStatus")), s.commonDisconnected(), 60000);
    }

    void noInternetDialog_data() { languages(); }
    void noInternetDialog() {
        QFETCH(QString, language);
        ScreenHarness h(HarnessOptions::signedInUser(language));
        QVERIFY(openMain(h));
        h.reachability().set(InternetStatus::disconnected);
        QVERIFY(h.waitFor(QStringLiteral("noInternetDialog")));
        h.reachability().set(InternetStatus::connected);
        QVERIFY(h.waitUntilGone(QStringLiteral("noInternetDialog")));
        QCOMPARE(h.route(), QStringLiteral("main"));
    }
};

NORVANE_TEST_MAIN(TstMainScreen)

}  // namespace tst_main_screen
#include "tst_main_screen.moc"
