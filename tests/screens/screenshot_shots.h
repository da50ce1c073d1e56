// The pictures that scripts/screenshots takes: one a route and state. Each
// screen adds its own rows to `screenshotShots()` (screenshot_shots.cpp).
#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace screens {

class ScreenHarness;

struct Shot {
    QString file;  // the picture's name without language and extension
    bool signedIn = true;
    QString route;      // a route name for Router.goNamed; empty: stay where the start lands
    bool push = false;  // push the route over the current page instead of going to it
    // Runs after the route is shown (taps, waits); false: the shot failed.
    std::function<bool(ScreenHarness&)> prepare;
};

std::vector<Shot> screenshotShots();

}  // namespace screens
