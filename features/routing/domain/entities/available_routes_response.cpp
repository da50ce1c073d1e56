/*
 * Converts the available-routes answer between JSON and a list of country and target pairs.
 * Reading is strict: one malformed entry rejects the whole answer. A list searched from the front
 * takes the place of a map, which keeps the countries in the order received.
 */
#include "features/routing/domain/entities/available_routes_response.h"

#include "core/errors/exceptions.h"
#include "features/shared/domain/entities/config_request.h"

using Json = nlohmann::ordered_json;

AvailableRoutesResponse AvailableRoutesResponse::fromJsonModel(const Json& json) {
    modeljson::requireObject(json, "available routes");
    auto routes = json.find("routes");
    if (routes == json.end() || !routes->is_object())
        throw JsonTypeError(QStringLiteral("\"routes\" must be an object"));
    AvailableRoutesResponse response;
    // {"routes": {"DE": ["direct_out", "NL"]}} becomes one pair, DE with two targets; an empty
    // object gives no pairs.
    for (auto it = routes->begin(); it != routes->end(); ++it) {
        if (!it.value().is_array()) throw JsonTypeError(QStringLiteral("Every route must be a list"));
        QStringList targets;
        for (const Json& target : it.value()) {
            if (!target.is_string()) throw JsonTypeError(QStringLiteral("Every route target must be a string"));
            targets.append(QString::fromStdString(target.get<std::string>()));
        }
        response.routes.append({QString::fromStdString(it.key()), targets});
    }
    return response;
}

Json AvailableRoutesResponse::toJson() const {
    Json map = Json::object();
    for (const auto& [code, targets] : routes) map[code.toStdString()] = modeljson::stringList(targets);
    Json json = Json::object();
    json["routes"] = std::move(map);
    return json;
}

std::optional<QStringList> AvailableRoutesResponse::targets(const QString& countryCode) const {
    // The match is exact and case-sensitive; an unknown country gives nothing, a known one without
    // targets an empty list.
    for (const auto& [code, list] : routes) {
        if (code == countryCode) return list;
    }
    return std::nullopt;
}
