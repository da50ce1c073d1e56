// What the rows of the server list (and the rule editor's server picker)
// show, worked out from the entities: country names from the country table,
// the rule's texts in the current language.
#pragma once

#include "features/shared/domain/entities/rule_entity.h"
#include "features/shared/domain/entities/config_request_entity.h"

#include <QString>
#include <QVariantMap>

namespace serverrows {

// The country's name from the country table (English); empty when it has
// no entry.
QString countryName(const QString& code);

// {id, countryCode, name, selected}
QVariantMap serverRow(const RemoteVpnServerEntity& server, bool selected);

// {index, title, mainServerLabel, mainServer, bypassLabel, bypass,
//  exclusive, directionLabel, directions, summary, directionsLine,
//  description, selected}.
// bypassLabel/bypass are empty without bypasses, exclusive is empty unless
// the mode is exclusive, directionLabel/directions are empty without
// directions. `summary` (main server, bypasses, exclude all) and
// `directionsLine` (empty without directions) are the row's two runs of
// text as rich text: labels semi-bold in `labelColor`, values regular, every
// piece escaped, the commas and dashes of the lists bound to the next
// country by a no-break space (no line ends on them); `bypass`,
// `directions` and `description` keep plain spaces (`description` is all of
// it as plain text, for screen readers).
QVariantMap ruleRow(const RuleEntity& rule, bool selected);

// The grey of the labels in a rule row's runs of text.
inline constexpr const char* kRuleLabelColor = "#949FAE";

// One label and its value in a run of rich text (both escaped).
QString labelledRun(const QString& label, const QString& value);

}  // namespace serverrows
