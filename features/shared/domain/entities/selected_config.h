// The current connection selection: a plain configuration or a saved rule.
// A rule stays a rule everywhere it travels (AppUser, the servers bus, the
// stored selection), and never equals a plain configuration.
#pragma once

#include "features/shared/domain/entities/rule_entity.h"
#include "features/shared/domain/entities/config_request_entity.h"

#include <QMetaType>
#include <QVariant>

#include <optional>
#include <variant>

using SelectedConfig = std::variant<ConfigRequestEntity, RuleEntity>;

// The configuration part (for a rule: its server, routing and DNS list).
inline const ConfigRequestEntity& configOf(const SelectedConfig& selected) {
    if (const auto* rule = std::get_if<RuleEntity>(&selected)) return *rule;
    return std::get<ConfigRequestEntity>(selected);
}

inline const RuleEntity* asRule(const SelectedConfig& selected) {
    return std::get_if<RuleEntity>(&selected);
}

// ConfigRequestEntity.toModel; a rule converts the same way.
inline ConfigRequest toModel(const SelectedConfig& selected) {
    return configOf(selected).toModel();
}

// The selection's own copyWith with a new server: a rule keeps its geo map
// (exclusive turns inclusive), a plain configuration also drops the geo
// entries aimed at the new server's country.
inline SelectedConfig copyWithServer(const SelectedConfig& selected, const RemoteVpnServerEntity& server) {
    if (const auto* rule = std::get_if<RuleEntity>(&selected)) return rule->copyWith({.server = server});
    return std::get<ConfigRequestEntity>(selected).copyWith({.server = server});
}

// ConfigRequestEntity.copyOrCreateFromServer: the selection's copyWith with
// the server, or a new configuration of that server alone.
inline SelectedConfig copyOrCreateFromServer(const std::optional<SelectedConfig>& selected,
                                             const RemoteVpnServerEntity& server) {
    if (selected) return copyWithServer(*selected, server);
    return ConfigRequestEntity::fromServer(server);
}

inline QString debugText(const SelectedConfig& selected) {
    if (const auto* rule = std::get_if<RuleEntity>(&selected)) return debugText(*rule);
    return debugText(std::get<ConfigRequestEntity>(selected));
}

Q_DECLARE_METATYPE(SelectedConfig)

// The form the servers bus carries (ServicePlanEvent.changeRequestConfig).
inline QVariant selectedConfigVariant(const SelectedConfig& selected) {
    return QVariant::fromValue(selected);
}
// The selection a bus event carries, or none.
inline std::optional<SelectedConfig> selectedConfigFrom(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<SelectedConfig>()) return std::nullopt;
    return value.value<SelectedConfig>();
}
