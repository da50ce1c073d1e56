/*
 * Loads the rules together with their servers, lists the stored rule numbers, and deletes a rule
 * along with the saved selection when needed. The use cases hold no state beyond the two
 * repositories; each call copies those pointers it uses into its coroutine, which keeps the
 * repositories alive across the awaits.
 */
#include "features/servers/domain/usecases/rule_list_use_cases.h"

#include "features/routing/domain/repositories/routing_repository.h"
#include "features/servers/domain/repositories/servers_repository.h"

GetRulesUseCase::GetRulesUseCase(std::shared_ptr<RoutingRepository> routing, std::shared_ptr<ServersRepository> servers)
    : m_routing(std::move(routing)), m_servers(std::move(servers)) {}

QCoro::Task<QList<RuleEntity>> GetRulesUseCase::call() {
    auto routing = m_routing;
    auto servers = m_servers;
    auto rulesTask = routing->getRules();
    auto serversTask = servers->servers();
    const Result<QList<RuleModel>> rules = co_await std::move(rulesTask);
    const QList<RemoteVpnServerEntity> listed = co_await std::move(serversTask);

    QList<RuleEntity> result;
    // Unreadable rules give an empty list, not an error.
    if (!rules) co_return result;
    for (const RuleModel& rule : *rules) {
        for (const RemoteVpnServerEntity& server : listed) {
            // A rule whose server is not listed is left out: with rules for groups 5 and 9 and
            // only server 5 listed, just the first is returned.
            if (server.id == rule.groupId) {
                result.append(RuleEntity::fromModel(rule, server.countryCode, server.isPremium));
                break;
            }
        }
    }
    co_return result;
}

// Does not consult the server list, so it also includes the numbers of rules that call() leaves
// out.
QCoro::Task<QList<int>> GetRulesUseCase::storedIndices() {
    auto routing = m_routing;
    const Result<QList<RuleModel>> rules = co_await routing->getRules();
    QList<int> indices;
    if (!rules) co_return indices;
    for (const RuleModel& rule : *rules) indices.append(rule.index);
    co_return indices;
}

DeleteRuleUseCase::DeleteRuleUseCase(std::shared_ptr<RoutingRepository> routing,
                                     std::shared_ptr<ServersRepository> servers)
    : m_routing(std::move(routing)), m_servers(std::move(servers)) {}

QCoro::Task<bool> DeleteRuleUseCase::call(int index) {
    auto routing = m_routing;
    auto servers = m_servers;
    const Result<bool> deleted = co_await routing->deleteRule(index);
    // Failure is thrown, so a returned false still means that the delete went through.
    if (!deleted) throw deleted.error();
    if (!*deleted) co_return false;
    // Runs only after the rule is deleted, so a failed delete leaves the saved selection in place.
    co_await servers->delete_();
    co_return true;
}
