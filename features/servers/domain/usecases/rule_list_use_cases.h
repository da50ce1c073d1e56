// The use cases of the rule list that also touch the server list and the
// saved selection (the servers feature builds on the rule store, not the
// other way round). Each has one operation, `call`; the registry makes a new
// instance per request.
#pragma once

#include "features/shared/domain/entities/rule_entity.h"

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
    // The indices of every stored rule, also of those whose server is not
    // listed (a new rule must not take one); a failed read gives none.
    QCoro::Task<QList<int>> storedIndices();

private:
    std::shared_ptr<RoutingRepository> m_routing;
    std::shared_ptr<ServersRepository> m_servers;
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
