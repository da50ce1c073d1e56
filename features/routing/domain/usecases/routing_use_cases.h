// The use cases of the rule list and the rule editor. Each has one
// operation, `call`; the registry makes a new instance per request.
#pragma once

#include "core/errors/result.h"
#include "features/routing/domain/entities/available_routes_response.h"
#include "features/shared/domain/entities/rule_entity.h"

#include <QCoroTask>
#include <QList>

#include <memory>

class RoutingRepository;

class SaveRuleUseCase {
public:
    explicit SaveRuleUseCase(std::shared_ptr<RoutingRepository> routing);
    QCoro::Task<Result<void>> call(RuleEntity rule);

private:
    std::shared_ptr<RoutingRepository> m_routing;
};

class GetAvailableRoutesUseCase {
public:
    explicit GetAvailableRoutesUseCase(std::shared_ptr<RoutingRepository> routing);
    // Raises the Failure of a failed request.
    QCoro::Task<AvailableRoutesResponse> call();

private:
    std::shared_ptr<RoutingRepository> m_routing;
};
