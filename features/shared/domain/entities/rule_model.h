// A saved split-routing rule as it is stored: one compact JSON text per rule
// in the preference "rules".
#pragma once

#include "features/shared/domain/entities/config_request.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

struct RuleModel {
    QString groupId;  // the main server's id
    Routing routing;
    QStringList dns;
    int index = 0;
    std::optional<QString> name;
    bool isSelected = false;

    // "groupId" text, "routing" object and "index" number (fraction cut off)
    // required; "dns" absent or null gives []; "name" text or null;
    // "isSelected" absent or null gives false. Raises JsonTypeError.
    static RuleModel fromJson(const nlohmann::ordered_json& json);
    // Keys in the order groupId, routing, dns, index, name, isSelected;
    // "name" null when there is none.
    nlohmann::ordered_json toJson() const;

    // The stored text: the compact encoding of toJson().
    QString encode() const;
    // Decodes a stored text; a text that is not JSON or not a rule raises.
    static RuleModel decode(const QString& text);

    // A copy with another selection flag.
    RuleModel copyWith(bool newIsSelected) const;

    bool operator==(const RuleModel&) const = default;
};

QString debugText(const RuleModel& rule);
