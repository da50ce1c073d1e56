// The one door to split-routing data: the stored rules with an in-memory
// copy, the stored routing page, and the backend's available routes.
#pragma once

#include "core/errors/result.h"
#include "core/navigation/app_routes.h"
#include "features/routing/domain/entities/available_routes_response.h"
#include "features/shared/domain/entities/rule_model.h"
#include "features/shared/domain/entities/rule_entity.h"

#include <QCoroTask>
#include <QList>

class RoutingRepository {
public:
    virtual ~RoutingRepository() = default;

    // Every stored rule (read from storage once, then from memory).
    virtual QCoro::Task<Result<QList<RuleModel>>> getRules() = 0;
    // The stored routing page; raises what storage raises.
    virtual QCoro::Task<AppRoutes> get() = 0;
    virtual QCoro::Task<Result<void>> save(QString routeName) = 0;
    // Appends the rule; the first rule after none announces AppRoutes.rules.
    virtual QCoro::Task<Result<void>> saveRule(RuleEntity rule) = 0;
    // Replaces every rule with the rule's index.
    virtual QCoro::Task<Result<void>> changeRule(RuleEntity rule) = 0;
    // Selects the rule (equal in every field but the flag); unselects others.
    virtual QCoro::Task<Result<void>> selectRule(RuleEntity rule) = 0;
    // True when a deleted rule was the selected one; deleting the last rule
    // announces AppRoutes.routingEmpty.
    virtual QCoro::Task<Result<bool>> deleteRule(int index) = 0;
    virtual QCoro::Task<Result<AvailableRoutesResponse>> availableRoutes() = 0;
    // A completed sign-out has emptied the preferences: forget the rules and
    // the routing page read into memory, so the next read finds storage.
    virtual void forgetSignedInState() {}
};
