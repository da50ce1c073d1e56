// The application's named routes: each member carries a route name (what
// screens navigate to) and a path (its segment in the route tree).
#pragma once

#include <QMetaType>
#include <QObject>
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
    AppRoutes::init,          AppRoutes::createRule,
    AppRoutes::rules,         AppRoutes::routingFirst,
    AppRoutes::routingEmpty,  AppRoutes::network,
    AppRoutes::notifications, AppRoutes::main,
    AppRoutes::changeEmail,   AppRoutes::changePassword,
    AppRoutes::language,      AppRoutes::profile,
    AppRoutes::settings,      AppRoutes::dashboard,
    AppRoutes::welcome,       AppRoutes::registrationByEmail,
    AppRoutes::loginByEmail,  AppRoutes::webview,
    AppRoutes::resetPassword, AppRoutes::referral,
    AppRoutes::servers,       AppRoutes::acceptVpnPrivacyPolicy,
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

// The routes as the views name them: the QML enumeration `Route`
// (`Router.goTo(Route.Network)`), one value per AppRoutes member, the
// member's name capitalised, with the member's number. The underlying type
// is fixed, so a number from QML that names no route is a value the router
// can refuse (without it such a value would be undefined behaviour).
namespace routeenum {
Q_NAMESPACE
enum Route : int {
    Init = 0,
    CreateRule = 1,
    Rules = 2,
    RoutingFirst = 3,
    RoutingEmpty = 4,
    Network = 5,
    Notifications = 6,
    Main = 7,
    ChangeEmail = 8,
    ChangePassword = 9,
    Language = 10,
    Profile = 11,
    Settings = 12,
    Dashboard = 13,
    Welcome = 14,
    RegistrationByEmail = 15,
    LoginByEmail = 16,
    Webview = 17,
    ResetPassword = 18,
    Referral = 19,
    Servers = 20,
    AcceptVpnPrivacyPolicy = 21,
};
Q_ENUM_NS(Route)
}  // namespace routeenum

static_assert(routeenum::Init == static_cast<int>(AppRoutes::init));
static_assert(routeenum::CreateRule == static_cast<int>(AppRoutes::createRule));
static_assert(routeenum::Rules == static_cast<int>(AppRoutes::rules));
static_assert(routeenum::RoutingFirst == static_cast<int>(AppRoutes::routingFirst));
static_assert(routeenum::RoutingEmpty == static_cast<int>(AppRoutes::routingEmpty));
static_assert(routeenum::Network == static_cast<int>(AppRoutes::network));
static_assert(routeenum::Notifications == static_cast<int>(AppRoutes::notifications));
static_assert(routeenum::Main == static_cast<int>(AppRoutes::main));
static_assert(routeenum::ChangeEmail == static_cast<int>(AppRoutes::changeEmail));
static_assert(routeenum::ChangePassword == static_cast<int>(AppRoutes::changePassword));
static_assert(routeenum::Language == static_cast<int>(AppRoutes::language));
static_assert(routeenum::Profile == static_cast<int>(AppRoutes::profile));
static_assert(routeenum::Settings == static_cast<int>(AppRoutes::settings));
static_assert(routeenum::Dashboard == static_cast<int>(AppRoutes::dashboard));
static_assert(routeenum::Welcome == static_cast<int>(AppRoutes::welcome));
static_assert(routeenum::RegistrationByEmail == static_cast<int>(AppRoutes::registrationByEmail));
static_assert(routeenum::LoginByEmail == static_cast<int>(AppRoutes::loginByEmail));
static_assert(routeenum::Webview == static_cast<int>(AppRoutes::webview));
static_assert(routeenum::ResetPassword == static_cast<int>(AppRoutes::resetPassword));
static_assert(routeenum::Referral == static_cast<int>(AppRoutes::referral));
static_assert(routeenum::Servers == static_cast<int>(AppRoutes::servers));
static_assert(routeenum::AcceptVpnPrivacyPolicy == static_cast<int>(AppRoutes::acceptVpnPrivacyPolicy));
static_assert(routeenum::AcceptVpnPrivacyPolicy + 1 == approutes::all.size(), "a new route needs its Route value");

inline AppRoutes toAppRoute(routeenum::Route route) {
    return static_cast<AppRoutes>(route);
}

Q_DECLARE_METATYPE(AppRoutes)
