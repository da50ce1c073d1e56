/*
 * Builds saved rules from stored models or from plain configurations, turns them back into models,
 * and derives changed copies. A rule is a ConfigRequestEntity with an index, a name and a
 * selection flag added, so the shared part is built first and moved into the base. Hashing and
 * printing handle that part through the base type's own functions.
 */
#include "features/shared/domain/entities/rule_entity.h"

#include <QHashFunctions>

RuleEntity RuleEntity::fromModel(const RuleModel& model, const QString& countryCode, bool isPremium) {
    ConfigRequestEntity config{RemoteVpnServerEntity{model.groupId, countryCode, isPremium},
                               RoutingEntity::fromModel(model.routing), model.dns};
    return RuleEntity(std::move(config), model.index, model.name, model.isSelected);
}

RuleEntity RuleEntity::fromConfigRequestEntity(const ConfigRequestEntity& config, int index,
                                               std::optional<QString> name, const RemoteVpnServerEntity& server) {
    return RuleEntity(ConfigRequestEntity{server, config.routing, config.dns}, index, std::move(name), false);
}

RuleModel RuleEntity::toRuleModel() const {
    RuleModel model;
    model.groupId = server.id;
    model.routing = routing ? routing->toModel() : Routing{RoutingMode::inclusive, GeoMap{}};
    model.dns = dns;
    model.index = index;
    model.name = name;
    model.isSelected = isSelected;
    return model;
}

RuleEntity RuleEntity::copyWith(const CopyWith& changes) const {
    RuleEntity result = *this;
    // The server goes first so that the mode change touches only the old routing; a routing given
    // in the same call then replaces it with its own mode intact.
    if (changes.server) {
        result.server = *changes.server;
        if (result.routing && result.routing->mode == RoutingMode::exclusive) {
            result.routing->mode = RoutingMode::inclusive;
        }
    }
    if (changes.routing) result.routing = changes.routing;
    // An empty optional keeps the current name, so a name can be replaced, even by an empty text,
    // but not removed.
    if (changes.name) result.name = changes.name;
    if (changes.isSelected) result.isSelected = *changes.isSelected;
    return result;
}

size_t qHash(const RuleEntity& value, size_t seed) {
    // The cast selects the hash of the base; without it the call would pick this same overload and
    // recurse. Hashing has_value() as well tells a rule without a name from one whose name is
    // empty.
    return qHashMulti(seed, static_cast<const ConfigRequestEntity&>(value), value.index, value.name.value_or(QString()),
                      value.name.has_value(), value.isSelected);
}

QString debugText(const RuleEntity& value) {
    return QStringLiteral("RuleEntity(config: %1, index: %2, name: %3, isSelected: %4)")
        .arg(debugText(static_cast<const ConfigRequestEntity&>(value)), QString::number(value.index),
             value.name.value_or(QStringLiteral("null")),
             value.isSelected ? QStringLiteral("true") : QStringLiteral("false"));
}
