// The countries and targets that split-routing rules may use (the "data" of
// GET "/v2/vpn/availableRoutes"): a country whose list holds "direct_out"
// may be bypassed; a country whose list holds country codes may be directed
// to one of them.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

struct AvailableRoutesResponse {
    // Country code -> targets, in the answer's order.
    QList<QPair<QString, QStringList>> routes;

    // Requires a JSON object with "routes", an object whose every value is a
    // list of texts; raises JsonTypeError otherwise.
    static AvailableRoutesResponse fromJsonModel(const nlohmann::ordered_json& json);
    // {"routes": the map}
    nlohmann::ordered_json toJson() const;

    std::optional<QStringList> targets(const QString& countryCode) const;

    bool operator==(const AvailableRoutesResponse&) const = default;
};
