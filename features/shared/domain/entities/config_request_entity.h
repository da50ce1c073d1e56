// The domain forms of a connection configuration: one server, an optional
// split-routing choice and a DNS list. Immutable values: every change makes
// a new object.
#pragma once

#include "core/enums/enums.h"
#include "features/shared/domain/entities/config_request.h"
#include "features/shared/domain/entities/geo_map.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

struct RemoteVpnServerEntity {
    QString id;
    QString countryCode;
    bool isPremium = false;

    // RemoteVPNServerX.toEntity
    static RemoteVpnServerEntity fromModel(const RemoteVpnServer& model);
    RemoteVpnServer toModel() const;

    bool operator==(const RemoteVpnServerEntity&) const = default;
};

// true: the country bypasses the tunnel.
struct ExcludeVpnTrafficEntity {
    bool excludeVpnTraffic = false;
    QString countryCode;

    bool operator==(const ExcludeVpnTrafficEntity&) const = default;
};

struct RoutingEntity {
    RoutingMode mode = RoutingMode::inclusive;
    GeoMap geo;

    // RoutingX.toEntity
    static RoutingEntity fromModel(const Routing& model);
    Routing toModel() const;

    // Mode inclusive; {upper-cased code: "direct_out"} when the flag is set,
    // else an empty map.
    static RoutingEntity fromExcludeVpnTraffic(const ExcludeVpnTrafficEntity& entity);

    // The entries whose target is not "direct_out", in geo order.
    GeoMap directions() const;
    // The keys whose target is "direct_out", in geo order.
    QStringList bypasses() const;

    // Exactly one member is given by every caller; the mode is kept.
    struct CopyWith {
        std::optional<GeoMap> geo;
        // Sets (upper-cased code -> "direct_out") or removes that entry.
        std::optional<ExcludeVpnTrafficEntity> excludeVpnTrafficEntity;
        // Empty: unchanged; otherwise that key becomes (or is added as) a bypass.
        std::optional<QString> bypass;
        // (source, target): the source key gets that target, or is appended.
        std::optional<std::pair<QString, QString>> direction;
    };
    RoutingEntity copyWith(const CopyWith& changes) const;

    bool operator==(const RoutingEntity&) const = default;
};

struct RuleEntity;

struct ConfigRequestEntity {
    RemoteVpnServerEntity server;
    std::optional<RoutingEntity> routing;
    QStringList dns;

    // A new entity with that server, no routing and an empty DNS list.
    static ConfigRequestEntity fromServer(const RemoteVpnServerEntity& server);
    // ConfigRequestX.toEntity: the server gets `groupId` and the given
    // country code and premium flag; the routing is always present.
    static ConfigRequestEntity fromModel(const ConfigRequest& model, const QString& countryCode, bool isPremium);

    // The body of the configuration request and the stored selection; an
    // entity without routing gives {"mode": "inclusive", "geo": {}}.
    ConfigRequest toModel() const;

    struct CopyWith {
        std::optional<RemoteVpnServerEntity> server;
        std::optional<RoutingEntity> routing;
    };
    // With a new server: an exclusive routing turns inclusive, and geo
    // entries aimed at the new server's country are dropped. A given routing
    // wins over both.
    ConfigRequestEntity copyWith(const CopyWith& changes) const;

    // True when the entity has a routing whose geo map is not empty and maps
    // the upper-cased code to "direct_out".
    bool getExcludeVpnTraffic(const QString& countryCode) const;

    bool operator==(const ConfigRequestEntity&) const = default;
    // A rule never equals a plain configuration.
    bool operator==(const RuleEntity&) const = delete;
};

size_t qHash(const RemoteVpnServerEntity& value, size_t seed = 0);
size_t qHash(const RoutingEntity& value, size_t seed = 0);
size_t qHash(const ConfigRequestEntity& value, size_t seed = 0);

// Debug forms.
QString debugText(const RemoteVpnServerEntity& value);
QString debugText(const RoutingEntity& value);
QString debugText(const ConfigRequestEntity& value);
