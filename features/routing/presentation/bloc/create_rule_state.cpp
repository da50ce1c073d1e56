/*
 * Derives the choices of the rule editor from three parts of the state: the routes, the main
 * server's country and the geo map of the configuration. Nothing derived is stored; each call
 * computes its list anew, so the lists cannot lag behind the state. The row lists build on the
 * general ones, which build on targetsOf, directionsFrom and allBypases. The direct target
 * separates bypasses from directions.
 */
#include "features/routing/presentation/bloc/create_rule_state.h"

namespace {

QString serverCountry(const CreateRuleState& s) {
    return s.configEntity ? configOf(*s.configEntity).server.countryCode : QString();
}

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Gives for example {DE: FR, IT: NL}, in the map's entry order.
QString geoText(const GeoMap& geo) {
    QStringList parts;
    for (const auto& [key, value] : geo.entries()) parts.append(key + QStringLiteral(": ") + value);
    return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}

bool sameGeoOrder(const std::optional<SelectedConfig>& a, const std::optional<SelectedConfig>& b) {
    // True here means that there is no order to compare, not that the two are equal; operator==
    // compares configEntity itself beforehand.
    if (!a || !b) return true;
    const auto& ra = configOf(*a).routing;
    const auto& rb = configOf(*b).routing;
    if (!ra || !rb) return true;
    return ra->geo.sameOrder(rb->geo);
}

}  // namespace

// A missing configuration and a missing routing both give an empty map, so callers need no check
// of their own.
GeoMap CreateRuleState::geo() const {
    if (!configEntity) return {};
    const auto& routing = configOf(*configEntity).routing;
    return routing ? routing->geo : GeoMap{};
}

QStringList CreateRuleState::targetsOf(const QString& source) const {
    QStringList out;
    if (!configEntity) return out;
    const QString own = serverCountry(*this);
    for (const auto& [key, targets] : routes) {
        if (key != source) continue;
        for (const QString& target : targets) {
            // With the main server in NL and the route DE to direct, NL and FR, only FR remains.
            if (target != kDirectOut && target != own && !out.contains(target)) out.append(target);
        }
        // Only the first entry with this key counts; an unknown source gives an empty list.
        break;
    }
    return out;
}

QStringList CreateRuleState::directionsFrom() const {
    QStringList out;
    if (!configEntity) return out;
    const QString own = serverCountry(*this);
    for (const auto& [key, targets] : routes) {
        for (const QString& target : targets) {
            // One usable target is enough to list the source, hence the break below. Only targets
            // are compared with the main server's country, the source itself is not.
            if (target != kDirectOut && target != own) {
                if (!out.contains(key)) out.append(key);
                break;
            }
        }
    }
    return out;
}

QStringList CreateRuleState::directionsTo() const {
    // No source chosen yet, whether unset or empty, means no targets to offer.
    if (!directionFrom || directionFrom->isEmpty()) return {};
    return targetsOf(*directionFrom);
}

QStringList CreateRuleState::availableDirections() const {
    const GeoMap map = geo();
    QStringList out;
    for (const QString& source : directionsFrom()) {
        const std::optional<QString> target = map.value(source);
        // A source that goes direct stays on offer, so a bypass can still be picked as the source
        // of a direction. With {DE: FR, IT: direct}, DE is left out and IT is kept.
        if (!target || *target == kDirectOut) out.append(source);
    }
    return out;
}

// Unlike directionsFrom, this needs no configuration: it reads the routes alone and does not look
// at the main server's country.
QStringList CreateRuleState::allBypases() const {
    QStringList out;
    for (const auto& [key, targets] : routes) {
        if (targets.contains(kDirectOut) && !out.contains(key)) out.append(key);
    }
    return out;
}

QStringList CreateRuleState::availableBypases() const {
    const GeoMap map = geo();
    QStringList out;
    for (const QString& code : allBypases()) {
        // A source without an entry yields an empty optional, which differs from kDirectOut, so it
        // is offered too, as is one that has a direction.
        if (map.value(code) != kDirectOut) out.append(code);
    }
    return out;
}

QStringList CreateRuleState::rowSources(const QString& source) const {
    // The row's present source goes first, because availableDirections leaves it out once it has a
    // target. With {DE: FR} and IT free, the row DE gets DE, IT.
    QStringList out{source};
    for (const QString& code : availableDirections()) {
        if (code != source) out.append(code);
    }
    return out;
}

QStringList CreateRuleState::rowTargets(const QString& source, const QString& target) const {
    // The present target is listed even when the routes do not offer it; the check below keeps it
    // from appearing twice.
    QStringList out{target};
    for (const QString& code : targetsOf(source)) {
        if (code != target) out.append(code);
    }
    return out;
}

// Absent optionals are written as null, so an unset directionFrom can be told from an empty one.
QString CreateRuleState::toString() const {
    QStringList serverTexts;
    for (const auto& server : servers) serverTexts.append(debugText(server));
    QStringList routeTexts;
    for (const auto& [key, targets] : routes) {
        routeTexts.append(key + QStringLiteral(": [") + targets.join(QStringLiteral(", ")) + QStringLiteral("]"));
    }
    return QStringLiteral("CreateRuleState.initial(isLoading: ") + boolText(isLoading) +
           QStringLiteral(", showInfoCard: ") + boolText(showInfoCard) + QStringLiteral(", servers: [") +
           serverTexts.join(QStringLiteral(", ")) + QStringLiteral("], routes: {") +
           routeTexts.join(QStringLiteral(", ")) + QStringLiteral("}, configEntity: ") +
           (configEntity ? debugText(*configEntity) : QStringLiteral("null")) + QStringLiteral(", withBypassField: ") +
           boolText(withBypassField) + QStringLiteral(", withDirectionsFields: ") + boolText(withDirectionsFields) +
           QStringLiteral(", failure: ") + (failure ? failure->toString() : QStringLiteral("null")) +
           QStringLiteral(", directionFrom: ") + directionFrom.value_or(QStringLiteral("null")) +
           QStringLiteral(", showMessage: ") + boolText(showMessage) + QStringLiteral(", isEditing: ") +
           boolText(isEditing) + QStringLiteral(", ruleName: ") + ruleName + QStringLiteral(", navigateToRuleList: ") +
           boolText(navigateToRuleList) + QStringLiteral(", selectedDirections: ") +
           (selectedDirections ? geoText(*selectedDirections) : QStringLiteral("null")) + QStringLiteral(")");
}

// Entry order counts as part of the value, because the direction rows are shown in geo order: the
// same pairs in another order make a different state. A new field has to be added here too, or a
// change in it goes unnoticed by this comparison.
bool CreateRuleState::operator==(const CreateRuleState& other) const {
    return isLoading == other.isLoading && showInfoCard == other.showInfoCard && servers == other.servers &&
           routes == other.routes && configEntity == other.configEntity &&
           sameGeoOrder(configEntity, other.configEntity) && withBypassField == other.withBypassField &&
           withDirectionsFields == other.withDirectionsFields && failure == other.failure &&
           directionFrom == other.directionFrom && showMessage == other.showMessage && isEditing == other.isEditing &&
           ruleName == other.ruleName && navigateToRuleList == other.navigateToRuleList &&
           selectedDirections == other.selectedDirections &&
           (!selectedDirections || !other.selectedDirections || selectedDirections->sameOrder(*other.selectedDirections));
}
