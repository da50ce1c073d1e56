#include "tests/screens/screenshot_shots.h"

#include "tests/screens/screen_harness.h"

#include <QTest>

namespace screens {

std::vector<Shot> screenshotShots() {
    std::vector<Shot> shots;
    // Signed out.
    shots.push_back({QStringLiteral("welcome"), false, {}, false, {}});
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
    return shots;
}

}  // namespace screens
