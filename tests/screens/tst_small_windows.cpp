// Small windows, in English and Arabic: at 360 × 560 with a rule selected the
// main page scrolls, and its rule card no longer covers the time and the
// quota meter; in a window lower than its content (360 wide, 170 to 400
// high) every page keeps its parts apart, top to bottom, and each part can
// be scrolled into view.
#include "tests/screens/browser_catcher.h"
#include "tests/screens/screen_harness.h"

#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "features/routing/domain/repositories/routing_repository.h"
#include "features/shared/domain/entities/rule_entity.h"
#include "features/shared/domain/web_view_params.h"
#include "tests/support/coro.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_small_windows {

using screens::BrowserCatcher;
using screens::HarnessOptions;
using screens::ScreenHarness;

namespace {

// The check goes by class name, because Qt's C++ type for Flickable is private. `inherits` also
// accepts derived types, such as a ListView. A null item gives false.
bool isFlickable(QQuickItem* item) {
    return item && item->inherits("QQuickFlickable");
}

// Scrolls every scrolling ancestor of `item` so that the item is in its view
// (centred where possible); then tells whether the item lies wholly in the
// window and in the view of each of those ancestors.
bool scrollIntoView(ScreenHarness& h, QQuickItem* item) {
    // Starts as the whole window, in scene coordinates. The second loop narrows it to what every
    // scrolling ancestor leaves visible.
    QRectF visible(0, 0, h.window()->width(), h.window()->height());
    // Goes from the innermost ancestor outwards, so nested scrolling areas are each moved in turn.
    for (QQuickItem* it = item->parentItem(); it; it = it->parentItem()) {
        if (!isFlickable(it)) continue;
        auto* content = it->property("contentItem").value<QQuickItem*>();
        // Measured against the content item and not the view, so the result does not depend on how
        // far the area is scrolled already.
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal room = it->height();
        // The largest valid contentY. Content shorter than the view would give a negative number;
        // the 0 keeps such a page at its top and keeps the bounds of the clamp below in order.
        const qreal last = std::max<qreal>(0, it->property("contentHeight").toReal() - room);
        // Centres the item, then keeps within the scroll range. With a view of 400, content of 900
        // and an item 40 high at 600, the target is 600 - 180 = 420, under the limit of 500. An
        // item at 50 would give -130, so the page stays at 0.
        it->setProperty("contentY", std::clamp<qreal>(top - (room - item->height()) / 2, 0, last));
    }
    // Runs the event loop for a moment, so that whatever reacts to the new contentY has settled
    // before positions are read.
    QTest::qWait(50);
    // A separate pass after all the scrolling: moving an outer area also moves the inner ones, so
    // rectangles taken during the first loop would be out of date.
    for (QQuickItem* it = item->parentItem(); it; it = it->parentItem()) {
        if (isFlickable(it)) visible &= it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
    }
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    // One pixel of slack on each side, since scaled or centred positions can be fractional.
    const bool inView = visible.adjusted(-1, -1, 1, 1).contains(rect);
    if (!inView) qWarning() << item->objectName() << rect << "is not within" << visible;
    return inView;
}

// The named parts, top to bottom: each can be scrolled into view, and none
// overlaps the one before it.
void verifyParts(ScreenHarness& h, const QString& page, const QStringList& parts) {
    // The QVERIFY2 calls below return from this helper only, not from the test that called it. A
    // caller with more steps to do must look at QTest::currentTestFailed() afterwards.
    QQuickItem* previous = nullptr;
    for (const QString& name : parts) {
        QQuickItem* item = h.waitFor(name);
        QVERIFY2(item, qPrintable(page + QStringLiteral(": ") + name));
        QVERIFY2(scrollIntoView(h, item), qPrintable(page + QStringLiteral(": ") + name));
        if (previous) {
            // The previous part is measured again here, because scrolling to the current one may
            // have moved it. Both rectangles must come from the same scroll position to be
            // comparable.
            const QRectF above = previous->mapRectToScene(QRectF(0, 0, previous->width(), previous->height()));
            const QRectF below = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            // Half a pixel of overlap is allowed for rounding: a part ending at 120.4 above one
            // starting at 120 passes, one ending at 121 fails.
            QVERIFY2(above.bottom() <= below.top() + 0.5,
                     qPrintable(QStringLiteral("%1: %2 (to %3) runs into %4 (from %5)")
                                    .arg(page, previous->objectName())
                                    .arg(above.bottom())
                                    .arg(name)
                                    .arg(below.top())));
        }
        previous = item;
    }
}

// A window takes its new size asynchronously, so this waits until the content item has exactly the
// requested size. It returns false if that does not happen before the wait times out, for example
// when the platform refuses so small a window.
bool resize(ScreenHarness& h, int width, int height) {
    h.window()->resize(width, height);
    return QTest::qWaitFor(
        [&] { return h.window()->contentItem()->width() == width && h.window()->contentItem()->height() == height; });
}

}  // namespace

// Every data row builds its own ScreenHarness, so a page or a rule from one row does not carry
// over to the next. Only the browser catcher lives as long as the whole class.
class TstSmallWindows : public QObject {
    Q_OBJECT

    BrowserCatcher m_urls;

    // One flag drives both signedIn and dashboardSeen: the tests that pass true wait for the main
    // screen after the start, the one that passes false waits for the welcome screen.
    static HarnessOptions options(const QString& language, bool signedIn) {
        HarnessOptions o;
        o.language = language;
        o.signedIn = signedIn;
        o.dashboardSeen = signedIn;
        o.standInNetwork = false;
        return o;
    }

private slots:
    void initTestCase() { m_urls.install(); }
    void cleanupTestCase() { m_urls.uninstall(); }

    // At 360 × 560 with a rule selected: the rule card starts below the time
    // and the quota meter; the page scrolls to the connect button.
    void mainScreenWithARule_data() { screens::addLanguageRows(); }
    void mainScreenWithARule() {
        QFETCH(QString, language);
        ScreenHarness h(options(language, true));
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        QVERIFY(h.waitFor(QStringLiteral("serverCountryFlag")));
        GeoMap geo;
        geo.set(QStringLiteral("FR"), QStringLiteral("direct_out"));
        geo.set(QStringLiteral("US"), QStringLiteral("direct_out"));
        geo.set(QStringLiteral("DE"), QStringLiteral("FR"));
        // The id 1 is what the list row's name, "ruleRow_1", is found by further down.
        const RuleEntity rule(
            ConfigRequestEntity{RemoteVpnServerEntity{QStringLiteral("nl-ams-1"), QStringLiteral("NL"), false},
                                RoutingEntity{RoutingMode::inclusive, geo},
                                {}},
            1, QStringLiteral("Work"), false);
        // The save is run to its end and its result checked, so a failed save shows up here and
        // not as a missing row in the server list.
        QVERIFY(testsupport::run(h.registry().get<RoutingRepository>()->saveRule(rule)).has_value());
        // Pushed on top of the main screen, so that the pop below leads back to it.
        QVERIFY(h.router()->pushNamed(QStringLiteral("servers")));
        QVERIFY(h.click(QStringLiteral("ruleRow_1")));
        // The mark appears some time after the click. Leaving the list before that could bring up
        // the main screen without the rule's card.
        QTRY_VERIFY(h.find(QStringLiteral("ruleRow_1"))->property("selected").toBool());
        QVERIFY(h.router()->pop());
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        QVERIFY(h.waitFor(QStringLiteral("ruleCard")));

        QVERIFY(resize(h, 360, 560));
        QTest::qWait(100);
        verifyParts(h, QStringLiteral("main"),
                    {QStringLiteral("trafficBar"), QStringLiteral("servicePlanTime"), QStringLiteral("ruleCard"),
                     QStringLiteral("ruleSettingsButton"), QStringLiteral("servicePlanSwitch")});
        // A failure inside verifyParts ended only that helper, so the test has to stop itself.
        if (QTest::currentTestFailed()) return;
        QQuickItem* scroll = h.find(QStringLiteral("servicePlanScroll"));
        QVERIFY(scroll);
        // Shows that the page really is taller than its view; without this the parts could all
        // have passed with no scrolling at all.
        QVERIFY(scroll->property("contentHeight").toReal() > scroll->height());
        // The connect control is reached from the keyboard: the page scrolls
        // to the focused control.
        scroll->setProperty("contentY", 0);
        // verifyParts ended with this button scrolled into view. Setting contentY back to 0 first
        // makes sure that it is the focus that brings the button back.
        QQuickItem* button = h.find(QStringLiteral("servicePlanSwitch"));
        button->forceActiveFocus(Qt::TabFocusReason);
        // Retried, because the page may take a while to follow the focus. Unlike scrollIntoView,
        // this allows no slack: the whole button must be in the window.
        QTRY_VERIFY(h.window()->contentItem()->boundingRect().contains(
            button->mapRectToScene(QRectF(0, 0, button->width(), button->height()))));
    }

    // Every signed-in page in a window lower than its content: its parts,
    // top to bottom, apart and each reachable by scrolling.
    void signedInPagesScroll_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<int>("height");
        // The window's height: lower than the page's content (360 wide).
        const QMap<QString, int> heights{{QStringLiteral("change-email"), 180},
                                         {QStringLiteral("change-password"), 280},
                                         {QStringLiteral("network"), 220},
                                         {QStringLiteral("notifications"), 170}};
        // Within each page the names must be listed from top to bottom, since verifyParts compares
        // each one with the name before it.
        const QList<std::pair<QString, QStringList>> pages{
            {QStringLiteral("main"),
             {QStringLiteral("servicePlanTime"), QStringLiteral("serverCountryInfo"), QStringLiteral("networkButton"),
              QStringLiteral("servicePlanSwitch")}},
            {QStringLiteral("profile"),
             {QStringLiteral("accountEmail"), QStringLiteral("subscriptionCard"), QStringLiteral("deleteAccountRow"),
              QStringLiteral("logoutButton")}},
            {QStringLiteral("change-email"), {QStringLiteral("newEmail"), QStringLiteral("updateButton")}},
            {QStringLiteral("change-password"),
             {QStringLiteral("currentPassword"), QStringLiteral("newPassword"), QStringLiteral("updateButton")}},
            {QStringLiteral("network"),
             {QStringLiteral("networkRoutingTitle"), QStringLiteral("networkRoutingDescription")}},
            {QStringLiteral("notifications"),
             {QStringLiteral("notificationsTitle"), QStringLiteral("notificationsDescription")}},
            {QStringLiteral("settings"), {QStringLiteral("settingsRow_language"), QStringLiteral("settingsRow_rate")}},
            {QStringLiteral("referral"),
             {QStringLiteral("referralTitle"), QStringLiteral("shareLinkButton"), QStringLiteral("invitedLabel")}},
            {QStringLiteral("accept-vpn-privacy-policy"), {QStringLiteral("policyLink"), QStringLiteral("acceptButton")}},
            {QStringLiteral("routing-empty"),
             {QStringLiteral("emptyRoutingTitle"), QStringLiteral("emptyRoutingCard"),
              QStringLiteral("emptyRoutingCreateButton")}},
            {QStringLiteral("routing"), {QStringLiteral("firstRoutingCard"), QStringLiteral("firstRoutingCreateButton")}},
            {QStringLiteral("create-rule"),
             {QStringLiteral("ruleNameField"), QStringLiteral("serverField"), QStringLiteral("saveRuleButton")}},
            {QStringLiteral("dashboard"), {QStringLiteral("dashboardTitle"), QStringLiteral("dashboardContinue")}},
            {QStringLiteral("webview"), {QStringLiteral("webViewAddress")}},
        };
        for (const QString& language : {QStringLiteral("en"), QStringLiteral("ar")}) {
            // Fourteen pages in two languages make 28 rows. A page missing from `heights` gets
            // 400: "network" is tested at 220, "main" at 400.
            for (const auto& [route, parts] : pages)
                QTest::newRow(qPrintable(route + QLatin1Char(' ') + language))
                    << language << route << parts << heights.value(route, 400);
        }
    }
    void signedInPagesScroll() {
        QFETCH(QString, language);
        QFETCH(QString, route);
        QFETCH(QStringList, parts);
        QFETCH(int, height);
        ScreenHarness h(options(language, true));
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        QVERIFY(h.waitFor(QStringLiteral("serverCountryFlag")));
        QVERIFY(h.waitFor(QStringLiteral("trafficBar")));
        // Resized before the navigation, so the other pages are opened in the low window from the
        // start.
        QVERIFY(resize(h, 360, height));
        // This page is given its address and title as a route argument, so it is pushed with
        // parameters. "main" needs no navigation, as the harness is already there.
        if (route == QStringLiteral("webview")) {
            QVERIFY(h.router()->pushNamed(
                route, QVariant::fromValue(
                           WebViewParams{QStringLiteral("https://norvane.test/legal/tos"), QStringLiteral("Terms")})));
        } else if (route != QStringLiteral("main")) {
            QVERIFY(h.router()->goNamed(route));
        }
        QVERIFY(h.waitForRoute(route));
        // The parts are measured only after the loading layer has gone.
        QVERIFY(h.waitUntilGone(QStringLiteral("loadingLayer")));
        verifyParts(h, route, parts);
    }

    // The signed-out pages in a low window.
    void signedOutPagesScroll_data() { screens::addLanguageRows(); }
    void signedOutPagesScroll() {
        QFETCH(QString, language);
        ScreenHarness h(options(language, false));
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("welcome")));
        QVERIFY(resize(h, 360, 400));
        struct Page {
            QString route;
            QStringList parts;
        };
        const QList<Page> pages{
            {QStringLiteral("welcome"),
             {QStringLiteral("welcomeTitle"), QStringLiteral("signUpWithEmail"), QStringLiteral("loginTextButton")}},
            {QStringLiteral("login-by-email"),
             {QStringLiteral("loginTitle"), QStringLiteral("loginEmail"), QStringLiteral("loginButton"),
              QStringLiteral("signUpLink")}},
            {QStringLiteral("registration-by-email"),
             {QStringLiteral("registrationTitle"), QStringLiteral("registrationEmail"), QStringLiteral("signUpButton")}},
            {QStringLiteral("reset-password"),
             {QStringLiteral("resetTitle"), QStringLiteral("resetEmail"), QStringLiteral("resetButton")}},
        };
        // All four pages share one harness and one window size, so each is reached from the page
        // before it, "welcome" from itself.
        for (const Page& page : pages) {
            QVERIFY(h.router()->goNamed(page.route));
            QVERIFY(h.waitForRoute(page.route));
            verifyParts(h, page.route, page.parts);
            // Stops at the first page that fails, so the report names that page and the later ones
            // do not add to it.
            if (QTest::currentTestFailed()) return;
        }
    }
};

NORVANE_TEST_MAIN(TstSmallWindows)

}  // namespace tst_small_windows
#include "tst_small_windows.moc"
