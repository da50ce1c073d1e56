// The state of the rule list.
#pragma once

#include "core/errors/failure.h"
#include "features/shared/domain/entities/rule_entity.h"

#include <QList>

#include <optional>

struct RoutingState {
    bool isLoading = false;
    // RoutingBloc sets this together with failure when loading the rules fails; a failed delete
    // sets neither.
    bool showMessage = false;
    QList<RuleEntity> rules;
    std::optional<Failure> failure;

    static RoutingState initial() { return {}; }

    bool operator==(const RoutingState&) const = default;
};
