// A saved split-routing rule in its domain form: a connection configuration
// with its number, name and selection flag.
#pragma once

#include "features/shared/domain/entities/rule_model.h"
#include "features/shared/domain/entities/config_request_entity.h"

#include <QMetaType>
#include <QString>

#include <optional>

struct RuleEntity : ConfigRequestEntity {
    int index = 0;
    std::optional<QString> name;
    bool isSelected = false;

    RuleEntity() = default;
    RuleEntity(ConfigRequestEntity config, int index, std::optional<QString> name, bool isSelected)
        : ConfigRequestEntity(std::move(config)), index(index), name(std::move(name)), isSelected(isSelected) {}

    // RuleModelX.toEntity: the server gets `groupId` with the given country
    // code and premium flag.
    static RuleEntity fromModel(const RuleModel& model, const QString& countryCode, bool isPremium);
    // A new, unselected rule with the given server and the configuration's
    // routing and DNS list.
    static RuleEntity fromConfigRequestEntity(const ConfigRequestEntity& config, int index, std::optional<QString> name,
                                              const RemoteVpnServerEntity& server);

    // `groupId` = the server's id; no routing gives {"inclusive", {}}.
    RuleModel toRuleModel() const;

    struct CopyWith {
        std::optional<RemoteVpnServerEntity> server;
        std::optional<RoutingEntity> routing;
        std::optional<QString> name;
        std::optional<bool> isSelected;
    };
    // `index` and `dns` are kept. A new server turns an exclusive routing
    // inclusive (no geo entry is dropped); a given routing wins.
    RuleEntity copyWith(const CopyWith& changes) const;

    // The six fields: server, routing, dns, index, name, isSelected.
    bool operator==(const RuleEntity& other) const {
        return static_cast<const ConfigRequestEntity&>(*this).server == other.server && routing == other.routing &&
               dns == other.dns && index == other.index && name == other.name && isSelected == other.isSelected;
    }
};

size_t qHash(const RuleEntity& value, size_t seed = 0);
QString debugText(const RuleEntity& value);

// A rule travels through QML and the route tree as a QVariant (the rule
// editor's extra, the rule list).
Q_DECLARE_METATYPE(RuleEntity)
