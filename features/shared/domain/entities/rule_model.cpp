/*
 * Turns a saved rule into JSON text and back. Encoding dumps the object built by toJson, while
 * decoding parses the text and passes the result to fromJson, which checks types before it fills
 * the rule. Both directions must agree on the same six keys, or stored rules no longer load as
 * they were saved.
 */
#include "features/shared/domain/entities/rule_model.h"

#include "core/errors/exceptions.h"

using Json = nlohmann::ordered_json;

RuleModel RuleModel::fromJson(const Json& json) {
    modeljson::requireObject(json, "rule");
    RuleModel rule;
    rule.groupId = modeljson::requireString(json, "groupId");
    auto routing = json.find("routing");
    if (routing == json.end()) throw JsonTypeError(QStringLiteral("\"routing\" is required"));
    rule.routing = Routing::fromJson(*routing);
    rule.dns = modeljson::optionalStringList(json, "dns");
    auto index = json.find("index");
    if (index == json.end() || !index->is_number()) throw JsonTypeError(QStringLiteral("\"index\" must be a number"));
    // Whole and fractional JSON numbers are both accepted; the cast cuts toward zero, so 2.9 gives
    // 2.
    rule.index = index->is_number_float() ? static_cast<int>(index->get<double>()) : index->get<int>();
    auto name = json.find("name");
    // A missing key and a null both leave the name unset, which matches the null that toJson
    // writes; any other non-text value raises.
    if (name != json.end() && !name->is_null()) {
        if (!name->is_string()) throw JsonTypeError(QStringLiteral("\"name\" must be a string"));
        rule.name = QString::fromStdString(name->get<std::string>());
    }
    auto selected = json.find("isSelected");
    if (selected != json.end() && !selected->is_null()) {
        if (!selected->is_boolean()) throw JsonTypeError(QStringLiteral("\"isSelected\" must be true or false"));
        rule.isSelected = selected->get<bool>();
    }
    return rule;
}

Json RuleModel::toJson() const {
    // The ordered JSON type keeps keys as inserted, so the order of these assignments is the order
    // in the stored text.
    Json json = Json::object();
    json["groupId"] = groupId.toStdString();
    json["routing"] = routing.toJson();
    json["dns"] = modeljson::stringList(dns);
    json["index"] = index;
    json["name"] = name ? Json(name->toStdString()) : Json(nullptr);
    json["isSelected"] = isSelected;
    return json;
}

QString RuleModel::encode() const {
    return QString::fromStdString(toJson().dump());
}

RuleModel RuleModel::decode(const QString& text) {
    Json json;
    try {
        json = Json::parse(text.toStdString());
    } catch (const Json::parse_error& error) {
        // The parser's own exception is turned into JsonTypeError, so broken JSON and a wrong type
        // reach the caller as the same error type.
        throw JsonTypeError(QStringLiteral("A stored rule is not JSON: %1").arg(QString::fromUtf8(error.what())));
    }
    // Stays outside the try block: text that parses but does not describe a rule is rejected by
    // fromJson with its own message.
    return fromJson(json);
}

RuleModel RuleModel::copyWith(bool newIsSelected) const {
    RuleModel copy = *this;
    copy.isSelected = newIsSelected;
    return copy;
}

QString debugText(const RuleModel& rule) {
    return QStringLiteral("RuleModel(%1)").arg(rule.encode());
}
