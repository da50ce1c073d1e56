// What the rows of the server list (and the rule editor's server picker)
// show, worked out from the entities: country names from the country table,
// the rule's texts in the current language.
#pragma once

#include "features/shared/domain/entities/rule_entity.h"
#include "features/shared/domain/entities/config_request_entity.h"

#include <QString>
#include <QVariantMap>

namespace serverrows {

// The country's name from the country table; empty when it has no entry.
QString countryName(const QString& code);

// {id, countryCode, name, selected}
QVariantMap serverRow(const RemoteVpnServerEntity& server, bool selected);

// {index, title, mainServerLabel, mainServer, bypassLabel, bypass,
//  exclusive, directionLabel, directions, selected}. bypassLabel/bypass are
// empty without bypasses, exclusive is empty unless the mode is exclusive,
// directionLabel/directions are empty without directions.
QVariantMap ruleRow(const RuleEntity& rule, bool selected);

}  // namespace serverrows
