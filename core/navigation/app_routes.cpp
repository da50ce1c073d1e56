/*
 * Turns an AppRoutes member into its strings, and a route name back into a member. One table in
 * info holds the member name, route name and path; each string function reads one column of it,
 * and the lookup by name walks approutes::all, comparing through routeName. A new route therefore
 * needs a row here as well as its entry in that array.
 */
#include "core/navigation/app_routes.h"

namespace approutes {
namespace {

struct RouteInfo {
    const char* member;
    const char* name;
    const char* path;
};

RouteInfo info(AppRoutes route) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point at
    // a member without a row.
    switch (route) {
    case AppRoutes::init: return {"init", "init-loader", "/init-loader"};
    case AppRoutes::createRule: return {"createRule", "create-rule", "create-rule"};
    case AppRoutes::rules: return {"rules", "rules", "rules"};
    case AppRoutes::routingFirst: return {"routingFirst", "routing", "routing"};
    case AppRoutes::routingEmpty: return {"routingEmpty", "routing-empty", "routing-empty"};
    case AppRoutes::network: return {"network", "network", "network"};
    case AppRoutes::notifications: return {"notifications", "notifications", "notifications"};
    case AppRoutes::main: return {"main", "main", "/main"};
    case AppRoutes::changeEmail: return {"changeEmail", "change-email", "change-email"};
    case AppRoutes::changePassword: return {"changePassword", "change-password", "change-password"};
    case AppRoutes::language: return {"language", "language", "language"};
    case AppRoutes::profile: return {"profile", "profile", "profile"};
    case AppRoutes::settings: return {"settings", "settings", "settings"};
    case AppRoutes::dashboard: return {"dashboard", "dashboard", "/dashboard"};
    case AppRoutes::welcome: return {"welcome", "welcome", "/welcome"};
    case AppRoutes::registrationByEmail:
        return {"registrationByEmail", "registration-by-email", "/registration-by-email"};
    case AppRoutes::loginByEmail: return {"loginByEmail", "login-by-email", "/login-by-email"};
    case AppRoutes::webview: return {"webview", "webview", "/webview"};
    case AppRoutes::resetPassword: return {"resetPassword", "reset-password", "/reset-password"};
    case AppRoutes::referral: return {"referral", "referral", "referral"};
    case AppRoutes::servers: return {"servers", "servers", "servers"};
    case AppRoutes::acceptVpnPrivacyPolicy:
        return {"acceptVpnPrivacyPolicy", "accept-vpn-privacy-policy", "/accept-vpn-privacy-policy"};
    }
    // Reached for a value that matches no member, such as 99 cast through toAppRoute. It yields
    // the strings of init, so the result does not tell the two apart.
    return {"init", "init-loader", "/init-loader"};
}

}  // namespace

QString routeName(AppRoutes route) {
    return QString::fromLatin1(info(route).name);
}

QString path(AppRoutes route) {
    return QString::fromLatin1(info(route).path);
}

QString memberName(AppRoutes route) {
    return QString::fromLatin1(info(route).member);
}

QString toString(AppRoutes route) {
    return QStringLiteral("AppRoutes.") + memberName(route);
}

// The comparison is exact and case-sensitive and the first match wins, so route names must stay
// unique. "routing" gives routingFirst, while the member name "routingFirst" gives none.
std::optional<AppRoutes> fromRouteName(const QString& name) {
    for (AppRoutes route : all) {
        if (routeName(route) == name) return route;
    }
    return std::nullopt;
}

}  // namespace approutes
