// The JSON forms of a connection configuration: what the backend receives
// in the configuration request, what the server list returns and what the
// app stores as the saved selection.
//
// Reading is strict: a missing required key, a null where a value is
// required, a wrong JSON type or an unknown mode raises JsonTypeError.
#pragma once

#include "core/enums/enums.h"
#include "features/shared/domain/entities/geo_map.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

// "inclusive" / "exclusive"; anything else raises JsonTypeError.
RoutingMode routingModeFromJson(const nlohmann::ordered_json& json);
QString routingModeJsonText(RoutingMode mode);

struct RemoteVpnServer {
    QString id;
    QString countryCode;
    bool isPremium = false;

    // "id" text, "country_code" text, "is_premium" boolean, all required.
    static RemoteVpnServer fromJson(const nlohmann::ordered_json& json);
    // "id", "country_code", "is_premium".
    nlohmann::ordered_json toJson() const;

    bool operator==(const RemoteVpnServer&) const = default;
};

struct Routing {
    RoutingMode mode = RoutingMode::inclusive;
    GeoMap geo;

    // "mode" required; "geo" absent or null gives an empty map, every value
    // must be a text.
    static Routing fromJson(const nlohmann::ordered_json& json);
    // "mode" then "geo" (the entries in the map's order).
    nlohmann::ordered_json toJson() const;

    // Same mode and the same geo entries in any order.
    bool operator==(const Routing&) const = default;
};

struct ConfigRequest {
    QString groupId;
    Routing routing;
    QStringList dns;

    // "group_id" text and "routing" object required; "dns" absent or null
    // gives an empty list, every element must be a text.
    static ConfigRequest fromJson(const nlohmann::ordered_json& json);
    // "group_id", "routing", "dns"; nothing omitted.
    nlohmann::ordered_json toJson() const;

    bool operator==(const ConfigRequest&) const = default;
};

// Shared strict readers of the models of servers and rules.
namespace modeljson {
void requireObject(const nlohmann::ordered_json& json, const char* what);
QString requireString(const nlohmann::ordered_json& object, const char* key);
bool requireBool(const nlohmann::ordered_json& object, const char* key);
// Absent or null gives an empty list; every element must be a text.
QStringList optionalStringList(const nlohmann::ordered_json& object, const char* key);
nlohmann::ordered_json stringList(const QStringList& list);
}  // namespace modeljson
