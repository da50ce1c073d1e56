/*
 * Builds the table of pictures as plain data: a row names a picture, the state the client starts
 * in, an optional route and a callable that brings the screen to the wanted state and reports
 * whether it got there. The callables run later, each on a harness that has already started and
 * shown its route, so they capture nothing from the builder and receive the harness as their
 * argument. The helpers at the top seed rules through the registry's repository, then select one
 * through the server list or open the editor on one. Steps are mostly chained with &&, so the
 * first that fails ends the chain and fails the picture.
 */
#include "tests/screens/screenshot_shots.h"

#include "tests/screens/browser_catcher.h"
#include "tests/screens/screen_harness.h"

#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "features/routing/domain/repositories/routing_repository.h"
#include "features/shared/domain/entities/rule_entity.h"
#include "features/shared/domain/web_view_params.h"
#include "features/shared/presentation/legal_pages.h"
#include "l10n/s.h"
#include "tests/support/coro.h"

#include <QTest>

namespace screens {

namespace {

// Split routing: two stored rules on the backend's servers, "Work" (NL,
// France and the US bypassed, Germany directed to France) and an unnamed
// one that excludes everything (DE).
QList<RuleEntity> twoRules() {
    // A value in the map is either "direct_out", for a country that bypasses the tunnel, or the
    // code of the country its traffic is directed to: FR maps to direct_out, DE maps to FR.
    GeoMap work;
    work.set(QStringLiteral("FR"), QStringLiteral("direct_out"));
    work.set(QStringLiteral("US"), QStringLiteral("direct_out"));
    work.set(QStringLiteral("DE"), QStringLiteral("FR"));
    // The ids must be those of the backend's servers. Other rows of the table find the same
    // servers by them, as serverRow:nl-ams-1 and serverRow_de-fra-1.
    const RemoteVpnServerEntity nl{QStringLiteral("nl-ams-1"), QStringLiteral("NL"), false};
    const RemoteVpnServerEntity de{QStringLiteral("de-fra-1"), QStringLiteral("DE"), false};
    // The numbers 1 and 2 are the rule ids that the item names end in (ruleRow_1, ruleCard:1,
    // ruleCard:2), so changing them breaks the lookups below. The order matters too: callers take
    // "Work" with first().
    return {RuleEntity(ConfigRequestEntity{nl, RoutingEntity{RoutingMode::inclusive, work}, {}}, 1,
                       QStringLiteral("Work"), false),
            RuleEntity(ConfigRequestEntity{de, RoutingEntity{RoutingMode::exclusive, {}}, {}}, 2, QString(), false)};
}

// Saves the rules one after the other and stops at the first save that fails; a rule saved before
// that stays stored. Call it before the page that lists the rules is opened, so that the page
// loads with them.
bool storeTwoRules(ScreenHarness& h) {
    auto routing = h.registry().get<RoutingRepository>();
    for (const RuleEntity& rule : twoRules()) {
        if (!testsupport::run(routing->saveRule(rule))) return false;
    }
    return true;
}

// Selects the first of the two rules through the server list and returns to
// the main screen, which then shows the rule card.
bool selectFirstRule(ScreenHarness& h) {
    // The order carries the result. The flag shows that the main screen has its server before the
    // rules are added, and the page is popped once the row reports itself selected, so the main
    // screen returns with the selection made. The last wait is for the rule card, since reaching
    // the route alone does not show that the card is there.
    return h.waitFor(QStringLiteral("serverCountryFlag")) && storeTwoRules(h) &&
           h.router()->pushNamed(QStringLiteral("servers")) && h.click(QStringLiteral("ruleRow_1")) &&
           QTest::qWaitFor([&] {
               // The row is looked up again on each poll instead of being kept, so a row that is
               // absent at that moment counts as not yet selected and no old pointer is read.
               QQuickItem* row = h.find(QStringLiteral("ruleRow_1"));
               return row && row->property("selected").toBool();
           }) &&
           h.router()->pop() && h.waitForRoute(QStringLiteral("main")) && h.waitFor(QStringLiteral("ruleCard"));
}

// Stores both rules and opens the editor with the rule itself as the route's argument. It then
// waits for the bypass row of France, so it suits a rule that bypasses FR, such as "Work"; with
// the unnamed rule, whose map is empty, that wait would run out. The loading layer must be gone
// before a caller clicks, as it covers the page.
bool openEditorOn(ScreenHarness& h, const RuleEntity& rule) {
    return storeTwoRules(h) && h.router()->pushNamed(QStringLiteral("create-rule"), QVariant::fromValue(rule)) &&
           h.waitFor(QStringLiteral("bypassRow:FR")) && h.waitUntilGone(QStringLiteral("loadingLayer"));
}

}  // namespace

// Returns a new list on each call, in the order in which the pictures are taken. The values of a
// row are positional: picture name, signed in, route, push, prepare. Rows that must change data
// before their page loads leave the route empty and navigate inside prepare, because a route given
// in the row is opened before prepare runs. An empty prepare, as for "welcome", means there is
// nothing more to do.
std::vector<Shot> screenshotShots() {
    std::vector<Shot> shots;
    // Signed out.
    shots.push_back({QStringLiteral("welcome"), false, {}, false, {}});
    // The sign-in screens, filled in (the passwords show masked).
    shots.push_back(
        {QStringLiteral("login-by-email"), false, QStringLiteral("login-by-email"), true, [](ScreenHarness& h) {
             // The last argument names the part of the password control whose text input receives
             // the keys. The form is filled in but not sent, so this picture shows no error.
             return h.type(QStringLiteral("loginEmail"), h.demoEmail()) &&
                    h.type(QStringLiteral("loginPassword"), QStringLiteral("wrong-password"), "passwordInput");
         }});
    shots.push_back(
        {QStringLiteral("login-by-email-error"), false, QStringLiteral("login-by-email"), true, [](ScreenHarness& h) {
             // The same input as in the row above, this time sent. The password is not the demo
             // account's, so the sign-in is refused, and the wait for the message keeps the
             // picture from being taken before the answer arrives.
             return h.type(QStringLiteral("loginEmail"), h.demoEmail()) &&
                    h.type(QStringLiteral("loginPassword"), QStringLiteral("wrong-password"), "passwordInput") &&
                    h.click(QStringLiteral("loginButton")) && h.waitFor(QStringLiteral("errorMessage"));
         }});
    shots.push_back(
        {QStringLiteral("registration-by-email"), false, QStringLiteral("registration-by-email"), true,
         [](ScreenHarness& h) {
             // The confirmation stops after 9 of the 12 characters of the password, so the two
             // inputs differ when the picture is taken. Both belong to one control and are told
             // apart by the part name.
             if (!h.type(QStringLiteral("registrationEmail"), QStringLiteral("new.user@norvane.test")) ||
                 !h.type(QStringLiteral("registrationPassword"), QStringLiteral("new-password"), "passwordInput") ||
                 !h.type(QStringLiteral("registrationPassword"), QStringLiteral("new-passw"), "confirmInput"))
                 return false;
             // Ticking the box is the last step; the form is not sent, so no account is created.
             return h.click(QStringLiteral("checkboxRowBox"));
         }});
    shots.push_back({QStringLiteral("reset-password"), false, QStringLiteral("reset-password"), true, [](ScreenHarness& h) {
                         // The resend line is awaited after the click, so the picture shows the
                         // page after the request and not the form that was just filled in.
                         return h.type(QStringLiteral("resetEmail"), h.demoEmail()) &&
                                h.click(QStringLiteral("resetButton")) && h.waitFor(QStringLiteral("resendLine"));
                     }});
    // Signed in: the one-time dashboard and the two credential screens.
    shots.push_back({QStringLiteral("dashboard"), true, QStringLiteral("dashboard"), false,
                     [](ScreenHarness& h) { return h.waitFor(QStringLiteral("dashboardContinue")) != nullptr; }});
    shots.push_back({QStringLiteral("change-email"), true, QStringLiteral("change-email"), true, [](ScreenHarness& h) {
                         // The address's check shows from its first loss of focus.
                         if (!h.type(QStringLiteral("newEmail"), QStringLiteral("not-an-address"))) return false;
                         // Tab moves the focus out of the field, which is the loss of focus that
                         // brings up the check. The key call returns nothing, so the row succeeds
                         // once the typing has.
                         h.key(Qt::Key_Tab);
                         return true;
                     }});
    shots.push_back(
        {QStringLiteral("change-password"), true, QStringLiteral("change-password"), true, [](ScreenHarness& h) {
             // Both parts of the new password get the same text, so they match, unlike in the
             // registration row. Nothing is sent and the demo account keeps its password.
             return h.type(QStringLiteral("currentPassword"), QStringLiteral("demo-password-1"), "passwordInput") &&
                    h.type(QStringLiteral("newPassword"), QStringLiteral("brand-new-pass"), "passwordInput") &&
                    h.type(QStringLiteral("newPassword"), QStringLiteral("brand-new-pass"), "confirmInput");
         }});
    // Signed in: the main screen, disconnected and connected, and its menu.
    shots.push_back({QStringLiteral("main"), true, {}, false, [](ScreenHarness& h) {
                         return h.waitFor(QStringLiteral("serverCountryFlag")) != nullptr;
                     }});
    shots.push_back({QStringLiteral("main-connected"), true, {}, false, [](ScreenHarness& h) {
                         // The switch is tapped after the server card has loaded, so that there is
                         // a server to connect to.
                         if (!h.waitFor(QStringLiteral("serverCountryFlag"))) return false;
                         if (!h.click(QStringLiteral("servicePlanSwitch"))) return false;
                         // This compares text, not times. With two digits in each part, the order
                         // of the text is the order of the times: "00:00:01" is below the limit,
                         // "00:00:02" and "00:01:00" are not, and an empty text sorts before them
                         // all. The minute allowed covers the connection itself as well as the two
                         // seconds.
                         return QTest::qWaitFor(
                             [&] { return h.text(QStringLiteral("servicePlanTime")) >= QStringLiteral("00:00:02"); },
                             60000);
                     }});
    shots.push_back({QStringLiteral("main-menu"), true, {}, false, [](ScreenHarness& h) {
                         if (!h.waitFor(QStringLiteral("serverCountryFlag"))) return false;
                         if (!h.click(QStringLiteral("burgerButton"))) return false;
                         return h.waitFor(QStringLiteral("drawerAccount")) != nullptr;
                     }});
    // The main screen with a rule selected, in the default window and in a
    // small one (360 × 560, scrolled to the end).
    shots.push_back({QStringLiteral("main-rule"), true, {}, false, [](ScreenHarness& h) { return selectFirstRule(h); }});
    shots.push_back({QStringLiteral("main-rule-small"), true, {}, false, [](ScreenHarness& h) {
                         if (!selectFirstRule(h)) return false;
                         h.window()->resize(360, 560);
                         // The resize takes effect through the event loop. Without this pause the
                         // heights read below could still be those of the larger window.
                         QTest::qWait(200);
                         QQuickItem* scroll = h.find(QStringLiteral("servicePlanScroll"));
                         if (!scroll) return false;
                         // The end of the content is its height less the visible height: content
                         // 800 high in a view 500 high gives a contentY of 300.
                         scroll->setProperty("contentY", scroll->property("contentHeight").toReal() - scroll->height());
                         return true;
                     }});
    shots.push_back({QStringLiteral("main-no-internet"), true, {}, false, [](ScreenHarness& h) {
                         if (!h.waitFor(QStringLiteral("serverCountryFlag"))) return false;
                         // The connection is reported lost after the main screen has loaded, so
                         // the dialog stands over a filled page.
                         h.reachability().set(InternetStatus::disconnected);
                         return h.waitFor(QStringLiteral("noInternetDialog")) != nullptr;
                     }});
    // Signed in: the account page (and its deletion question), the VPN
    // privacy-policy page, refer a friend with the demo account's rewards.
    shots.push_back({QStringLiteral("profile"), true, QStringLiteral("profile"), false,
                     [](ScreenHarness& h) { return h.waitFor(QStringLiteral("remainingText")) != nullptr; }});
    // An account that is not verified, with both dates: the status takes a
    // line of its own when the cells do not fit on one.
    shots.push_back({QStringLiteral("profile-unverified"), true, {}, false, [](ScreenHarness& h) {
                         // This is a copy, so changing it has no effect on the backend until
                         // updateAccount stores it. That happens before the profile page is
                         // opened, which is why the row names no route of its own: the page then
                         // loads the account as unverified.
                         devbackend::Account account = *h.backend().account(h.demoEmail());
                         account.isVerified = false;
                         return h.backend().updateAccount(account) && h.router()->goNamed(QStringLiteral("profile")) &&
                                h.waitFor(QStringLiteral("subscriptionStatus")) != nullptr;
                     }});
    shots.push_back({QStringLiteral("profile-delete"), true, QStringLiteral("profile"), false, [](ScreenHarness& h) {
                         // The confirmation is awaited but not clicked, so the question is
                         // pictured and the account stays.
                         return h.waitFor(QStringLiteral("accountEmail")) &&
                                h.click(QStringLiteral("deleteAccountRow")) &&
                                h.waitFor(QStringLiteral("deleteAccountConfirm"));
                     }});
    shots.push_back({QStringLiteral("accept-vpn-privacy-policy"), true, QStringLiteral("accept-vpn-privacy-policy"),
                     true, [](ScreenHarness& h) { return h.waitFor(QStringLiteral("policySummary")) != nullptr; }});
    shots.push_back({QStringLiteral("referral"), true, QStringLiteral("referral"), false,
                     [](ScreenHarness& h) { return h.waitFor(QStringLiteral("referralItem")) != nullptr; }});
    // The screens opened from the main screen: the server list (with a rule
    // of the user's), network, settings, language, notifications.
    shots.push_back(
        {QStringLiteral("servers"), true, {}, false, [](ScreenHarness& h) {
             if (!h.waitFor(QStringLiteral("serverCountryFlag"))) return false;
             // This row has a rule of its own, stored before the page is pushed so that the list
             // loads with it: Poland and Italy bypass, France is directed to Germany.
             const RuleEntity rule(
                 ConfigRequestEntity{RemoteVpnServerEntity{QStringLiteral("nl-ams-1"), QStringLiteral("NL"), false},
                                     RoutingEntity{RoutingMode::inclusive,
                                                   GeoMap{{"PL", "direct_out"}, {"IT", "direct_out"}, {"FR", "DE"}}},
                                     {}},
                 1, QStringLiteral("Office"), false);
             testsupport::run(h.registry().get<RoutingRepository>()->saveRule(rule));
             return h.router()->pushNamed(QStringLiteral("servers")) &&
                    h.waitFor(QStringLiteral("serverRow_de-fra-1")) != nullptr;
         }});
    // A legal page that no browser opened (the URL plug-in reports failure).
    shots.push_back({QStringLiteral("webview-no-browser"), true, QStringLiteral("settings"), true, [](ScreenHarness& h) {
                         BrowserCatcher noBrowser;
                         // With accept off, a request to open a URL is reported as failed, which
                         // brings up the page's notice. The catcher has to be installed before the
                         // page is pushed, or the request could reach the real desktop.
                         noBrowser.accept = false;
                         noBrowser.install();
                         // The outcome is kept in a variable instead of being returned at once, so
                         // that the catcher is uninstalled whether or not the notice appeared.
                         const bool shown = h.router()->pushNamed(
                                                QStringLiteral("webview"),
                                                QVariant::fromValue(WebViewParams{
                                                    legalpages::privacyPolicy(), S::current().settingsPrivacyPolicy()})) &&
                                            h.waitFor(QStringLiteral("webViewNoBrowser")) != nullptr;
                         noBrowser.uninstall();
                         return shown;
                     }});
    shots.push_back({QStringLiteral("network"), true, QStringLiteral("network"), true, [](ScreenHarness& h) {
                         // The item can exist before its text has arrived, so the wait is first
                         // for the item and then for a name in it.
                         return h.waitFor(QStringLiteral("networkCountryName")) != nullptr &&
                                QTest::qWaitFor([&] { return !h.text(QStringLiteral("networkCountryName")).isEmpty(); });
                     }});
    shots.push_back({QStringLiteral("settings"), true, QStringLiteral("settings"), true,
                     [](ScreenHarness& h) { return h.waitFor(QStringLiteral("settingsRow_rate")) != nullptr; }});
    shots.push_back({QStringLiteral("language"), true, QStringLiteral("language"), true,
                     [](ScreenHarness& h) { return h.waitFor(QStringLiteral("languageRow_vi")) != nullptr; }});
    // The click is the whole preparation: the picture shows the switch after the tap, and the
    // caller's wait for a still picture covers its transition.
    shots.push_back({QStringLiteral("notifications"), true, QStringLiteral("notifications"), true,
                     [](ScreenHarness& h) { return h.click(QStringLiteral("notificationsSwitch")); }});
    // Split routing: the introduction, the empty page, the rule list with two
    // rules (and one swiped open), the editor fresh, on a rule, with the
    // server picker and with a country menu open.
    shots.push_back({QStringLiteral("routing"), true, QStringLiteral("routing"), true,
                     [](ScreenHarness& h) { return h.waitFor(QStringLiteral("firstRoutingCard")) != nullptr; }});
    shots.push_back({QStringLiteral("routing-empty"), true, QStringLiteral("routing-empty"), true,
                     [](ScreenHarness& h) { return h.waitFor(QStringLiteral("emptyRoutingCard")) != nullptr; }});
    shots.push_back({QStringLiteral("rules"), true, {}, false, [](ScreenHarness& h) {
                         // The card of the second rule is awaited, so the list is not pictured
                         // with one rule still to come.
                         return storeTwoRules(h) && h.router()->pushNamed(QStringLiteral("rules")) &&
                                h.waitFor(QStringLiteral("ruleCard:2"));
                     }});
    shots.push_back({QStringLiteral("rules-swiped"), true, {}, false, [](ScreenHarness& h) {
                         if (!storeTwoRules(h) || !h.router()->pushNamed(QStringLiteral("rules"))) return false;
                         QQuickItem* card = h.waitFor(QStringLiteral("ruleCard:1"));
                         if (!card) return false;
                         // The card is dragged by a third of its width, to the left, or to the
                         // right in a mirrored window. A card 360 wide gives -120, or +120 when
                         // mirrored.
                         const qreal dx = (h.mirrored() ? 1 : -1) * card->width() / 3;
                         // The drag starts at the middle of the card's width, 40 below its top,
                         // converted to window coordinates because the mouse events are sent to
                         // the window.
                         const QPoint start = card->mapToScene(QPointF(card->width() / 2, 40)).toPoint();
                         QTest::mousePress(h.window(), Qt::LeftButton, Qt::NoModifier, start);
                         // The way is split into 12 moves, 16 ms apart, so that it arrives as a
                         // drag and not as one jump. With dx = -120 the offsets are -10, -20 and
                         // so on to -120, where the button is released.
                         for (int i = 1; i <= 12; ++i)
                             QTest::mouseMove(h.window(), start + QPoint(qRound(dx * i / 12), 0), 16);
                         QTest::mouseRelease(h.window(), Qt::LeftButton, Qt::NoModifier, start + QPoint(qRound(dx), 0),
                                             16);
                         return h.waitFor(QStringLiteral("ruleDelete")) != nullptr;
                     }});
    shots.push_back({QStringLiteral("create-rule"), true, QStringLiteral("create-rule"), true, [](ScreenHarness& h) {
                         return h.waitFor(QStringLiteral("serverField")) &&
                                h.waitUntilGone(QStringLiteral("loadingLayer"));
                     }});
    shots.push_back({QStringLiteral("create-rule-edit"), true, {}, false, [](ScreenHarness& h) {
                         // The text is typed into the name field of a stored rule, so the picture
                         // shows the editor with a change that is not saved.
                         return openEditorOn(h, twoRules().first()) &&
                                h.type(QStringLiteral("ruleNameField"), QStringLiteral(" 2"));
                     }});
    shots.push_back({QStringLiteral("create-rule-servers"), true, {}, false, [](ScreenHarness& h) {
                         // The rows of this picker are named with a colon (serverRow:), those of
                         // the server list page with an underscore (serverRow_).
                         return openEditorOn(h, twoRules().first()) && h.click(QStringLiteral("serverField")) &&
                                h.waitFor(QStringLiteral("serverRow:nl-ams-1"));
                     }});
    shots.push_back({QStringLiteral("create-rule-menu"), true, {}, false, [](ScreenHarness& h) {
                         if (!openEditorOn(h, twoRules().first())) return false;
                         // Focused first, the field is scrolled into view.
                         QQuickItem* field = h.find(QStringLiteral("directionSource:DE"));
                         if (!field) return false;
                         // The click below is a mouse event at the field's place in the window and
                         // would miss a field outside the visible part. It waits for the item to
                         // be at rest, so the scrolling started here has ended by then.
                         field->forceActiveFocus(Qt::TabFocusReason);
                         return h.click(QStringLiteral("directionSource:DE")) && h.waitFor(QStringLiteral("countryMenu"));
                     }});
    return shots;
}

}  // namespace screens
