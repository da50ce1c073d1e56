/*
 * Converts connection configurations between their JSON models and their domain values, derives
 * changed copies, and hashes and prints them. One geo map holds two kinds of entry: a target equal
 * to kDirectOut marks a bypass, and any other target is a direction. The functions that split,
 * edit or query the map rest on that comparison. A model carries only the server's id, so
 * converting back needs the country code and premium flag from the caller.
 */
#include "features/shared/domain/entities/config_request_entity.h"

#include <QHashFunctions>

RemoteVpnServerEntity RemoteVpnServerEntity::fromModel(const RemoteVpnServer& model) {
    return {model.id, model.countryCode, model.isPremium};
}

RemoteVpnServer RemoteVpnServerEntity::toModel() const {
    return {id, countryCode, isPremium};
}

RoutingEntity RoutingEntity::fromModel(const Routing& model) {
    return {model.mode, model.geo};
}

Routing RoutingEntity::toModel() const {
    return {mode, geo};
}

RoutingEntity RoutingEntity::fromExcludeVpnTraffic(const ExcludeVpnTrafficEntity& entity) {
    RoutingEntity routing;
    routing.mode = RoutingMode::inclusive;
    if (entity.excludeVpnTraffic) routing.geo.set(entity.countryCode.toUpper(), kDirectOut);
    return routing;
}

GeoMap RoutingEntity::directions() const {
    GeoMap out;
    for (const auto& [key, value] : geo.entries()) {
        if (value != kDirectOut) out.set(key, value);
    }
    return out;
}

QStringList RoutingEntity::bypasses() const {
    QStringList out;
    for (const auto& [key, value] : geo.entries()) {
        if (value == kDirectOut && !out.contains(key)) out.append(key);
    }
    return out;
}

// The members are tried in the order geo, excludeVpnTrafficEntity, bypass, direction, and the
// first one present wins; the rest are then ignored. With none present the result equals the
// source.
RoutingEntity RoutingEntity::copyWith(const CopyWith& changes) const {
    RoutingEntity result = *this;
    if (changes.geo) {
        result.geo = *changes.geo;
    } else if (changes.excludeVpnTrafficEntity) {
        // GeoMap compares keys exactly, so the code is upper-cased as in fromExcludeVpnTraffic and
        // getExcludeVpnTraffic; "de" and "DE" then reach the same entry. The bypass and direction
        // keys below are used as given.
        const QString code = changes.excludeVpnTrafficEntity->countryCode.toUpper();
        if (changes.excludeVpnTrafficEntity->excludeVpnTraffic) {
            result.geo.set(code, kDirectOut);
        } else {
            // Removal goes by key alone: {"DE": "FR"} with the flag off for "de" becomes empty,
            // although that entry was a direction and not a bypass.
            result.geo.remove(code);
        }
    } else if (changes.bypass) {
        if (!changes.bypass->isEmpty()) result.geo.set(*changes.bypass, kDirectOut);
    } else if (changes.direction) {
        // GeoMap::set overwrites in place, so giving a direction to a bypassed country ends its
        // bypass without moving the entry.
        result.geo.set(changes.direction->first, changes.direction->second);
    }
    return result;
}

ConfigRequestEntity ConfigRequestEntity::fromServer(const RemoteVpnServerEntity& server) {
    return {server, std::nullopt, {}};
}

ConfigRequestEntity ConfigRequestEntity::fromModel(const ConfigRequest& model, const QString& countryCode,
                                                   bool isPremium) {
    return {RemoteVpnServerEntity{model.groupId, countryCode, isPremium}, RoutingEntity::fromModel(model.routing),
            model.dns};
}

ConfigRequest ConfigRequestEntity::toModel() const {
    ConfigRequest model;
    model.groupId = server.id;
    // A missing routing becomes an empty inclusive one, so an entity without routing does not
    // compare equal after a round trip through the model.
    model.routing = routing ? routing->toModel() : Routing{RoutingMode::inclusive, GeoMap{}};
    model.dns = dns;
    return model;
}

ConfigRequestEntity ConfigRequestEntity::copyWith(const CopyWith& changes) const {
    std::optional<RoutingEntity> newRouting = routing;
    // Only a routing carried over from this entity is adjusted to the new server; without a
    // routing there is nothing to adjust.
    if (changes.server && newRouting) {
        if (newRouting->mode == RoutingMode::exclusive) newRouting->mode = RoutingMode::inclusive;
        GeoMap kept;
        for (const auto& [key, value] : newRouting->geo.entries()) {
            // With a new server in "FR", {"DE": "FR", "US": "direct_out"} keeps only the "US"
            // entry. Targets are compared, not keys, and bypasses stay unless the country code is
            // itself "direct_out".
            if (value != changes.server->countryCode) kept.set(key, value);
        }
        newRouting->geo = std::move(kept);
    }
    ConfigRequestEntity result;
    result.server = changes.server.value_or(server);
    // A given routing is taken as it is, without the mode change or the filtering above. An empty
    // optional means "keep", so this copy cannot clear a routing.
    result.routing = changes.routing ? changes.routing : newRouting;
    result.dns = dns;
    return result;
}

bool ConfigRequestEntity::getExcludeVpnTraffic(const QString& countryCode) const {
    if (!routing || routing->geo.isEmpty()) return false;
    // The lookup yields an empty optional for an unknown country, which compares unequal to
    // kDirectOut and so gives false.
    return routing->geo.value(countryCode.toUpper()) == kDirectOut;
}

size_t qHash(const RemoteVpnServerEntity& value, size_t seed) {
    return qHashMulti(seed, value.id, value.countryCode, value.isPremium);
}

size_t qHash(const RoutingEntity& value, size_t seed) {
    // The GeoMap hash ignores entry order just as its equality does, so equal routings hash alike
    // however their entries were added.
    return qHashMulti(seed, static_cast<int>(value.mode), value.geo);
}

size_t qHash(const ConfigRequestEntity& value, size_t seed) {
    size_t routingHash = value.routing ? qHash(*value.routing) : 0;
    return qHashMulti(seed, value.server, routingHash, value.dns);
}

QString debugText(const RemoteVpnServerEntity& value) {
    return QStringLiteral("RemoteVpnServerEntity(id: %1, countryCode: %2, isPremium: %3)")
        .arg(value.id, value.countryCode, value.isPremium ? QStringLiteral("true") : QStringLiteral("false"));
}

QString debugText(const RoutingEntity& value) {
    QStringList entries;
    for (const auto& [key, target] : value.geo.entries()) entries.append(key + QStringLiteral(": ") + target);
    return QStringLiteral("RoutingEntity(mode: %1, geo: {%2})")
        .arg(toString(value.mode), entries.join(QStringLiteral(", ")));
}

QString debugText(const ConfigRequestEntity& value) {
    // The multi-argument arg() fills the places in one pass, so a "%1" inside a nested text is not
    // replaced again.
    return QStringLiteral("ConfigRequestEntity(server: %1, routing: %2, dns: [%3])")
        .arg(debugText(value.server), value.routing ? debugText(*value.routing) : QStringLiteral("null"),
             value.dns.join(QStringLiteral(", ")));
}
