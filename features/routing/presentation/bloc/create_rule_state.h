// The state of the rule editor and the choices derived from it.
#pragma once

#include "core/errors/failure.h"
#include "features/shared/domain/entities/selected_config.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

struct CreateRuleState {
    bool isLoading = false;
    bool showInfoCard = true;
    QList<RemoteVpnServerEntity> servers;
    // The available routes: country code -> targets, in the backend's order.
    QList<QPair<QString, QStringList>> routes;
    // The configuration being edited: none for a new rule until a server is
    // chosen; the rule itself when a rule is edited.
    std::optional<SelectedConfig> configEntity;
    bool withBypassField = true;
    bool withDirectionsFields = true;
    std::optional<Failure> failure;
    // The source chosen in the empty direction pair.
    std::optional<QString> directionFrom;
    bool showMessage = true;
    bool isEditing = false;
    QString ruleName;
    bool navigateToRuleList = false;
    // The directions of configEntity's routing.
    std::optional<GeoMap> selectedDirections;

    static CreateRuleState initial() { return {}; }

    // The option sets, each in the order of the routes, of a target list or
    // of the geo map; computed on every read.
    //
    // Sources that can be directed somewhere other than the main server's
    // country.
    QStringList directionsFrom() const;
    // The targets of directionFrom.
    QStringList directionsTo() const;
    // directionsFrom without the sources that already have a direction.
    QStringList availableDirections() const;
    // Every country that may be bypassed.
    QStringList allBypases() const;
    // allBypases without the bypasses already chosen.
    QStringList availableBypases() const;

    // A direction row's choices. Its sources: its own, then the sources that
    // no other row uses. Its targets: its own, then the targets its source
    // allows (neither "direct_out" nor the main server's country).
    QStringList rowSources(const QString& source) const;
    QStringList rowTargets(const QString& source, const QString& target) const;

    // The targets a source allows, without "direct_out" and the main
    // server's country; empty without a configuration.
    QStringList targetsOf(const QString& source) const;

    // The geo map of configEntity's routing (empty without one).
    GeoMap geo() const;

    QString toString() const;

    // Field by field; the geo maps also in their order, which is what the
    // screen lists.
    bool operator==(const CreateRuleState& other) const;
};
