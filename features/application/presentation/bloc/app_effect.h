// The request that `AppBloc`'s state carries for the root view: navigate to
// a route, or subscribe to push messages.
#pragma once

#include "core/navigation/app_routes.h"

#include <QString>

#include <variant>

// Holds one request at a time in a variant: the factories wrap the chosen alternative, and a
// reader branches on what `value` contains. The defaulted comparisons work through every level, so
// two navigations are equal when their routes are.
struct AppEffect {
    struct Navigate {
        AppRoutes route;
        bool operator==(const Navigate&) const = default;
    };
    struct SubscribeToPushNotifications {
        bool operator==(const SubscribeToPushNotifications&) const = default;
    };
    using Variant = std::variant<Navigate, SubscribeToPushNotifications>;

    Variant value;

    static AppEffect navigate(AppRoutes route) { return {Navigate{route}}; }
    static AppEffect subscribeToPushNotifications() { return {SubscribeToPushNotifications{}}; }

    QString toString() const {
        if (const auto* n = std::get_if<Navigate>(&value)) {
            return QStringLiteral("AppEffect.navigate(route: ") + approutes::toString(n->route) + QStringLiteral(")");
        }
        // Reached when the navigation lookup gives null. A third alternative would also print as a
        // subscription until it gets its own branch above.
        return QStringLiteral("AppEffect.subscribeToPushNotifications()");
    }

    bool operator==(const AppEffect&) const = default;
};
