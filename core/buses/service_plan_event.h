// Events of the main connection screen's state holder, also carried by the
// servers bus.
//
// `changeRequestConfig` carries a new selection (a `ConfigRequestEntity` or a
// `RuleEntity`): as a QVariant holding a `SelectedConfig`, since core knows
// no feature type (features/shared/domain/entities/selected_config.h has
// `selectedConfigVariant` / `selectedConfigFrom`). `vpnStatusChanged` (a
// `ConnectionStatus`) is added together with the main screen.
#pragma once

#include "core/navigation/app_routes.h"

#include <QString>
#include <QVariant>

#include "core/services/vpn/connection_status.h"

#include <variant>

// A closed set of events held as one variant. Producers build a value through the static
// functions, and consumers tell the events apart by the alternative that is active. Three
// alternatives carry a payload (a route, a selection, a connection status); for the others the
// type alone is the message. A new event needs its struct, its place in `Variant`, a static
// function and a `Visitor` overload.
struct ServicePlanEvent {
    // With no fields to compare, two values of such a type are equal every time; the struct still
    // declares `==` because the variant's comparison needs it from each alternative.
    struct NoInternet {
        bool operator==(const NoInternet&) const = default;
    };
    struct HasInternet {
        bool operator==(const HasInternet&) const = default;
    };
    struct SwitchMessage {
        bool operator==(const SwitchMessage&) const = default;
    };
    struct Init {
        bool operator==(const Init&) const = default;
    };
    struct ChangeRoutingPage {
        AppRoutes route;
        bool operator==(const ChangeRoutingPage&) const = default;
    };
    struct Connect {
        bool operator==(const Connect&) const = default;
    };
    struct Disconnect {
        bool operator==(const Disconnect&) const = default;
    };
    struct UpdateConnectionTimer {
        bool operator==(const UpdateConnectionTimer&) const = default;
    };
    struct HideAcceptVpnPrivacyPolicy {
        bool operator==(const HideAcceptVpnPrivacyPolicy&) const = default;
    };
    struct ChangeRequestConfig {
        // Compared through QVariant, so whether two selections count as equal depends on the held
        // type's own equality.
        QVariant requestConfig;  // a SelectedConfig
        bool operator==(const ChangeRequestConfig&) const = default;
    };
    struct VpnStatusChanged {
        ConnectionStatus status;
        bool operator==(const VpnStatusChanged&) const = default;
    };
    using Variant =
        std::variant<NoInternet, HasInternet, SwitchMessage, Init, ChangeRoutingPage, Connect, Disconnect,
                     UpdateConnectionTimer, HideAcceptVpnPrivacyPolicy, ChangeRequestConfig, VpnStatusChanged>;

    // A default-made event holds the first alternative, so `ServicePlanEvent{}` equals
    // `noInternet()`; reordering `Variant` would change that.
    Variant value;

    // The outer braces fill `value`, and the variant picks its alternative from the type of the
    // inner object, which works because no type is listed twice.
    static ServicePlanEvent noInternet() { return {NoInternet{}}; }
    static ServicePlanEvent hasInternet() { return {HasInternet{}}; }
    static ServicePlanEvent switchMessage() { return {SwitchMessage{}}; }
    static ServicePlanEvent init() { return {Init{}}; }
    static ServicePlanEvent changeRoutingPage(AppRoutes route) { return {ChangeRoutingPage{route}}; }
    static ServicePlanEvent connect() { return {Connect{}}; }
    static ServicePlanEvent disconnect() { return {Disconnect{}}; }
    static ServicePlanEvent updateConnectionTimer() { return {UpdateConnectionTimer{}}; }
    static ServicePlanEvent hideAcceptVpnPrivacyPolicy() { return {HideAcceptVpnPrivacyPolicy{}}; }
    static ServicePlanEvent vpnStatusChanged(ConnectionStatus status) { return {VpnStatusChanged{std::move(status)}}; }
    // Accepts a QVariant of any type without checking it, so the caller must wrap the selection
    // correctly.
    static ServicePlanEvent changeRequestConfig(QVariant requestConfig) {
        return {ChangeRequestConfig{std::move(requestConfig)}};
    }

    QString toString() const {
        // Has no catch-all overload, so an alternative added to `Variant` without a text here
        // stops the build instead of printing something wrong.
        struct Visitor {
            QString operator()(const NoInternet&) const { return QStringLiteral("ServicePlanEvent.noInternet()"); }
            QString operator()(const HasInternet&) const { return QStringLiteral("ServicePlanEvent.hasInternet()"); }
            QString operator()(const SwitchMessage&) const {
                return QStringLiteral("ServicePlanEvent.switchMessage()");
            }
            QString operator()(const Init&) const { return QStringLiteral("ServicePlanEvent.init()"); }
            QString operator()(const ChangeRoutingPage& e) const {
                return QStringLiteral("ServicePlanEvent.changeRoutingPage(route: ") + approutes::toString(e.route) +
                       QStringLiteral(")");
            }
            QString operator()(const Connect&) const { return QStringLiteral("ServicePlanEvent.connect()"); }
            QString operator()(const Disconnect&) const { return QStringLiteral("ServicePlanEvent.disconnect()"); }
            QString operator()(const UpdateConnectionTimer&) const {
                return QStringLiteral("ServicePlanEvent.updateConnectionTimer()");
            }
            QString operator()(const HideAcceptVpnPrivacyPolicy&) const {
                return QStringLiteral("ServicePlanEvent.hideAcceptVpnPrivacyPolicy()");
            }
            // Prints the held type's name, not the selection itself; an empty QVariant has no type
            // name and gives `ServicePlanEvent.changeRequestConfig()`.
            QString operator()(const ChangeRequestConfig& e) const {
                return QStringLiteral("ServicePlanEvent.changeRequestConfig(") +
                       QString::fromLatin1(e.requestConfig.typeName()) + QStringLiteral(")");
            }
            QString operator()(const VpnStatusChanged& e) const {
                return QStringLiteral("ServicePlanEvent.vpnStatusChanged(status: ") + e.status.toString() +
                       QStringLiteral(")");
            }
        };
        return std::visit(Visitor{}, value);
    }
    // Compares the active alternative first and the payload second: `connect()` never equals
    // `disconnect()`, and two `changeRoutingPage` events are equal when their routes are.
    bool operator==(const ServicePlanEvent&) const = default;
};
