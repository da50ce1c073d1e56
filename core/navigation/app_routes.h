// The application's named routes: each member carries a route name (what
// screens navigate to) and a path (its segment in the route tree).
#pragma once

#include <QMetaType>
#include <QString>

#include <array>
#include <optional>

enum class AppRoutes {
    init,
    createRule,
    rules,
    routingFirst,
    routingEmpty,
    network,
    notifications,
    main,
    changeEmail,
    changePassword,
    language,
    profile,
    settings,
    dashboard,
    welcome,
    registrationByEmail,
    loginByEmail,
    webview,
    resetPassword,
    referral,
    servers,
    acceptVpnPrivacyPolicy,
};

namespace approutes {

// Every member, in declaration order.
inline constexpr std::array<AppRoutes, 22> all = {
    AppRoutes::init,           AppRoutes::createRule,     AppRoutes::rules,
    AppRoutes::routingFirst,   AppRoutes::routingEmpty,   AppRoutes::network,
    AppRoutes::notifications,  AppRoutes::main,           AppRoutes::changeEmail,
    AppRoutes::changePassword, AppRoutes::language,       AppRoutes::profile,
    AppRoutes::settings,       AppRoutes::dashboard,      AppRoutes::welcome,
    AppRoutes::registrationByEmail, AppRoutes::loginByEmail, AppRoutes::webview,
    AppRoutes::resetPassword,  AppRoutes::referral,       AppRoutes::servers,
    AppRoutes::acceptVpnPrivacyPolicy,
};

// "init-loader", "create-rule", ...
QString routeName(AppRoutes route);
// "/init-loader", "create-rule", ...
QString path(AppRoutes route);
// The member's own name: "init", "createRule", ...
QString memberName(AppRoutes route);
// "AppRoutes.init", ...
QString toString(AppRoutes route);
// The member whose route name is `name`, if any.
std::optional<AppRoutes> fromRouteName(const QString& name);

}  // namespace approutes

Q_DECLARE_METATYPE(AppRoutes)
