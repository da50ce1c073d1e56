// The use cases of the rule list and the rule editor. Each has one
// operation, `call`; the registry makes a new instance per request.
#pragma once

#include "core/errors/result.h"
#include "features/routing/data/models/available_routes_response.h"
#include "features/routing/domain/entities/rule_entity.h"

#include <QCoroTask>
#include <QList>

#include <memory>

class RoutingRepository;
class ServersRepository;

class GetRulesUseCase {
public:
    GetRulesUseCase(std::shared_ptr<RoutingRepository> routing, std::shared_ptr<ServersRepository> servers);
    // The stored rules whose server is listed, with that server's country
    // and premium flag, in stored order; never fails.
    QCoro::Task<QList<RuleEntity>> call();

private:
    std::shared_ptr<RoutingRepository> m_routing;
    std::shared_ptr<ServersRepository> m_servers;
};

class SaveRuleUseCase {
public:
    explicit SaveRuleUseCase(std::shared_ptr<RoutingRepository> routing);
    QCoro::Task<Result<void>> call(RuleEntity rule);

private:
    std::shared_ptr<RoutingRepository> m_routing;
};

class DeleteRuleUseCase {
public:
    DeleteRuleUseCase(std::shared_ptr<RoutingRepository> routing, std::shared_ptr<ServersRepository> servers);
    // True when the deleted rule was the selected one (the saved selection is
    // then removed too); raises the Failure of a failed delete.
    QCoro::Task<bool> call(int index);

private:
    std::shared_ptr<RoutingRepository> m_routing;
    std::shared_ptr<ServersRepository> m_servers;
};

class GetAvailableRoutesUseCase {
public:
    explicit GetAvailableRoutesUseCase(std::shared_ptr<RoutingRepository> routing);
    // Raises the Failure of a failed request.
    QCoro::Task<AvailableRoutesResponse> call();

private:
    std::shared_ptr<RoutingRepository> m_routing;
};
