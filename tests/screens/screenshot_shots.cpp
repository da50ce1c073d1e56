#include "tests/screens/screenshot_shots.h"

#include "tests/screens/screen_harness.h"

#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "features/routing/domain/repositories/routing_repository.h"
#include "features/shared/domain/entities/rule_entity.h"
#include "tests/support/coro.h"

#include <QTest>

namespace screens {

std::vector<Shot> screenshotShots() {
    std::vector<Shot> shots;
    // Signed out.
    shots.push_back({QStringLiteral("welcome"), false, {}, false, {}});
    // The sign-in screens, filled in (the passwords show masked).
    shots.push_back({QStringLiteral("login-by-email"), false, QStringLiteral("login-by-email"), true, [](ScreenHarness& h) {
                         return h.type(QStringLiteral("loginEmail"), h.demoEmail()) &&
                                h.type(QStringLiteral("loginPassword"), QStringLiteral("wrong-password"), "passwordInput");
                     }});
    shots.push_back({QStringLiteral("login-by-email-error"), false, QStringLiteral("login-by-email"), true,
                     [](ScreenHarness& h) {
                         return h.type(QStringLiteral("loginEmail"), h.demoEmail()) &&
                                h.type(QStringLiteral("loginPassword"), QStringLiteral("wrong-password"), "passwordInput") &&
                                h.click(QStringLiteral("loginButton")) && h.waitFor(QStringLiteral("errorMessage"));
                     }});
    shots.push_back({QStringLiteral("registration-by-email"), false, QStringLiteral("registration-by-email"), true,
                     [](ScreenHarness& h) {
                         if (!h.type(QStringLiteral("registrationEmail"), QStringLiteral("new.user@norvane.test")) ||
                             !h.type(QStringLiteral("registrationPassword"), QStringLiteral("new-password"), "passwordInput") ||
                             !h.type(QStringLiteral("registrationPassword"), QStringLiteral("new-passw"), "confirmInput"))
                             return false;
                         return h.click(QStringLiteral("checkboxRowBox"));
                     }});
    shots.push_back({QStringLiteral("reset-password"), false, QStringLiteral("reset-password"), true, [](ScreenHarness& h) {
                         return h.type(QStringLiteral("resetEmail"), h.demoEmail()) && h.click(QStringLiteral("resetButton")) &&
                                h.waitFor(QStringLiteral("resendLine"));
                     }});
    // Signed in: the one-time dashboard and the two credential screens.
    shots.push_back({QStringLiteral("dashboard"), true, QStringLiteral("dashboard"), false, [](ScreenHarness& h) {
                         return h.waitFor(QStringLiteral("dashboardContinue")) != nullptr;
                     }});
    shots.push_back({QStringLiteral("change-email"), true, QStringLiteral("change-email"), true, [](ScreenHarness& h) {
                         // The address's check shows from its first loss of focus.
                         if (!h.type(QStringLiteral("newEmail"), QStringLiteral("not-an-address"))) return false;
                         h.key(Qt::Key_Tab);
                         return true;
                     }});
    shots.push_back({QStringLiteral("change-password"), true, QStringLiteral("change-password"), true,
                     [](ScreenHarness& h) {
                         return h.type(QStringLiteral("currentPassword"), QStringLiteral("demo-password-1"), "passwordInput") &&
                                h.type(QStringLiteral("newPassword"), QStringLiteral("brand-new-pass"), "passwordInput") &&
                                h.type(QStringLiteral("newPassword"), QStringLiteral("brand-new-pass"), "confirmInput");
                     }});
    // Signed in: the main screen, disconnected and connected, and its menu.
    shots.push_back({QStringLiteral("main"), true, {}, false, [](ScreenHarness& h) {
                         return h.waitFor(QStringLiteral("serverCountryFlag")) != nullptr;
                     }});
    shots.push_back({QStringLiteral("main-connected"), true, {}, false, [](ScreenHarness& h) {
                         if (!h.waitFor(QStringLiteral("serverCountryFlag"))) return false;
                         if (!h.click(QStringLiteral("servicePlanSwitch"))) return false;
                         return QTest::qWaitFor(
                             [&] { return h.text(QStringLiteral("servicePlanTime")) >= QStringLiteral("00:00:02"); }, 60000);
                     }});
    shots.push_back({QStringLiteral("main-menu"), true, {}, false, [](ScreenHarness& h) {
                         if (!h.waitFor(QStringLiteral("serverCountryFlag"))) return false;
                         if (!h.click(QStringLiteral("burgerButton"))) return false;
                         return h.waitFor(QStringLiteral("drawerAccount")) != nullptr;
                     }});
    shots.push_back({QStringLiteral("main-no-internet"), true, {}, false, [](ScreenHarness& h) {
                         if (!h.waitFor(QStringLiteral("serverCountryFlag"))) return false;
                         h.reachability().set(InternetStatus::disconnected);
                         return h.waitFor(QStringLiteral("noInternetDialog")) != nullptr;
                     }});
    // Signed in: the account page (and its deletion question), the VPN
    // privacy-policy page, refer a friend with the demo account's rewards.
    shots.push_back({QStringLiteral("profile"), true, QStringLiteral("profile"), false, [](ScreenHarness& h) {
                         return h.waitFor(QStringLiteral("remainingText")) != nullptr;
                     }});
    shots.push_back({QStringLiteral("profile-delete"), true, QStringLiteral("profile"), false, [](ScreenHarness& h) {
                         return h.waitFor(QStringLiteral("accountEmail")) && h.click(QStringLiteral("deleteAccountRow")) &&
                                h.waitFor(QStringLiteral("deleteAccountConfirm"));
                     }});
    shots.push_back({QStringLiteral("accept-vpn-privacy-policy"), true, QStringLiteral("accept-vpn-privacy-policy"), true,
                     [](ScreenHarness& h) { return h.waitFor(QStringLiteral("policySummary")) != nullptr; }});
    shots.push_back({QStringLiteral("referral"), true, QStringLiteral("referral"), false, [](ScreenHarness& h) {
                         return h.waitFor(QStringLiteral("referralItem")) != nullptr;
                     }});
    // The screens opened from the main screen: the server list (with a rule
    // of the user's), network, settings, language, notifications.
    shots.push_back({QStringLiteral("servers"), true, {}, false, [](ScreenHarness& h) {
                         if (!h.waitFor(QStringLiteral("serverCountryFlag"))) return false;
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
    shots.push_back({QStringLiteral("network"), true, QStringLiteral("network"), true, [](ScreenHarness& h) {
                         return h.waitFor(QStringLiteral("networkCountryName")) != nullptr &&
                                QTest::qWaitFor([&] { return !h.text(QStringLiteral("networkCountryName")).isEmpty(); });
                     }});
    shots.push_back({QStringLiteral("settings"), true, QStringLiteral("settings"), true, [](ScreenHarness& h) {
                         return h.waitFor(QStringLiteral("settingsRow_rate")) != nullptr;
                     }});
    shots.push_back({QStringLiteral("language"), true, QStringLiteral("language"), true, [](ScreenHarness& h) {
                         return h.waitFor(QStringLiteral("languageRow_vi")) != nullptr;
                     }});
    shots.push_back({QStringLiteral("notifications"), true, QStringLiteral("notifications"), true, [](ScreenHarness& h) {
                         return h.click(QStringLiteral("notificationsSwitch"));
                     }});
    return shots;
}

}  // namespace screens
