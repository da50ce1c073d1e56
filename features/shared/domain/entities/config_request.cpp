/*
 * Converts the configuration request and its parts between JSON and value types. Reading is strict
 * and goes from the outside in: each fromJson checks that it has an object, then its fields, and
 * the first missing or mistyped required value throws JsonTypeError, so no half-filled result is
 * returned. Writing uses the same keys, so the output can be read back. Keys the readers do not
 * ask for are ignored, except inside "geo", where each key is kept.
 */
#include "features/shared/domain/entities/config_request.h"

#include "core/errors/exceptions.h"

using Json = nlohmann::ordered_json;

namespace modeljson {

void requireObject(const Json& json, const char* what) {
    if (!json.is_object()) throw JsonTypeError(QStringLiteral("Expected a JSON object as %1").arg(QLatin1String(what)));
}

// A missing key, a null and a value of another type all give the same error; an empty string is
// accepted.
QString requireString(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        throw JsonTypeError(QStringLiteral("\"%1\" must be a string").arg(QLatin1String(key)));
    }
    return QString::fromStdString(it->get<std::string>());
}

// Nothing is coerced: 1 or "true" throws as a missing key does.
bool requireBool(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) {
        throw JsonTypeError(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    }
    return it->get<bool>();
}

// An absent key and a null both mean an empty list, but one wrong item rejects the whole list:
// ["a", 5] throws and does not return "a".
QStringList optionalStringList(const Json& object, const char* key) {
    QStringList out;
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return out;
    if (!it->is_array()) throw JsonTypeError(QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key)));
    for (const Json& item : *it) {
        if (!item.is_string()) throw JsonTypeError(QStringLiteral("\"%1\" must hold strings").arg(QLatin1String(key)));
        out.append(QString::fromStdString(item.get<std::string>()));
    }
    return out;
}

Json stringList(const QStringList& list) {
    // Starts as an explicit array because a default Json value is null, and an empty list would
    // then be written as null instead of [].
    Json out = Json::array();
    for (const QString& item : list) out.push_back(item.toStdString());
    return out;
}

}  // namespace modeljson

// The match is exact and case-sensitive, so "Inclusive" throws, as does any value that is not a
// string.
RoutingMode routingModeFromJson(const Json& json) {
    if (json.is_string()) {
        const std::string text = json.get<std::string>();
        if (text == "inclusive") return RoutingMode::inclusive;
        if (text == "exclusive") return RoutingMode::exclusive;
    }
    throw JsonTypeError(QStringLiteral("\"mode\" must be \"inclusive\" or \"exclusive\""));
}

QString routingModeJsonText(RoutingMode mode) {
    // Every mode but inclusive is written as "exclusive", so a further mode would need its own
    // case here and in routingModeFromJson.
    return mode == RoutingMode::inclusive ? QStringLiteral("inclusive") : QStringLiteral("exclusive");
}

RemoteVpnServer RemoteVpnServer::fromJson(const Json& json) {
    modeljson::requireObject(json, "server");
    RemoteVpnServer server;
    server.id = modeljson::requireString(json, "id");
    server.countryCode = modeljson::requireString(json, "country_code");
    server.isPremium = modeljson::requireBool(json, "is_premium");
    return server;
}

Json RemoteVpnServer::toJson() const {
    Json json = Json::object();
    json["id"] = id.toStdString();
    json["country_code"] = countryCode.toStdString();
    json["is_premium"] = isPremium;
    return json;
}

Routing Routing::fromJson(const Json& json) {
    modeljson::requireObject(json, "routing");
    Routing routing;
    auto mode = json.find("mode");
    // Tested before the iterator is dereferenced, since the end iterator refers to no value.
    if (mode == json.end()) throw JsonTypeError(QStringLiteral("\"mode\" is required"));
    routing.mode = routingModeFromJson(*mode);
    auto geo = json.find("geo");
    // An absent or null "geo" leaves the map empty, yet a null inside it throws, because each
    // value must be a string.
    if (geo != json.end() && !geo->is_null()) {
        if (!geo->is_object()) throw JsonTypeError(QStringLiteral("\"geo\" must be an object"));
        for (auto it = geo->begin(); it != geo->end(); ++it) {
            if (!it.value().is_string()) throw JsonTypeError(QStringLiteral("\"geo\" values must be strings"));
            routing.geo.set(QString::fromStdString(it.key()), QString::fromStdString(it.value().get<std::string>()));
        }
    }
    return routing;
}

Json Routing::toJson() const {
    Json json = Json::object();
    json["mode"] = routingModeJsonText(mode).toStdString();
    // An explicit object makes an empty map come out as {}, not null.
    Json geoJson = Json::object();
    for (const auto& [key, value] : geo.entries()) geoJson[key.toStdString()] = value.toStdString();
    json["geo"] = std::move(geoJson);
    return json;
}

ConfigRequest ConfigRequest::fromJson(const Json& json) {
    modeljson::requireObject(json, "configuration request");
    ConfigRequest request;
    request.groupId = modeljson::requireString(json, "group_id");
    auto routing = json.find("routing");
    if (routing == json.end()) throw JsonTypeError(QStringLiteral("\"routing\" is required"));
    request.routing = Routing::fromJson(*routing);
    request.dns = modeljson::optionalStringList(json, "dns");
    return request;
}

// The ordered JSON type keeps insertion order, so the keys appear in the order assigned here.
// Optional parts are written even when empty: a request read without "dns" is written with "dns":
// [].
Json ConfigRequest::toJson() const {
    Json json = Json::object();
    json["group_id"] = groupId.toStdString();
    json["routing"] = routing.toJson();
    json["dns"] = modeljson::stringList(dns);
    return json;
}
