/*
 * Reads and changes the current choice of server or rule, which lives in two stores: the servers
 * repository keeps the saved configuration, the routing repository marks the selected rule. A
 * write goes to the rule store first and saves the configuration last. A saved configuration is
 * checked against the listed servers before it is handed out, unless AppUser supplies the
 * connected one.
 */
#include "features/servers/domain/usecases/servers_use_cases.h"

#include "features/profile/domain/entities/app_user.h"
#include "features/routing/domain/repositories/routing_repository.h"
#include "features/servers/domain/repositories/servers_repository.h"

LoadServersUseCase::LoadServersUseCase(std::shared_ptr<ServersRepository> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<QList<RemoteVpnServerEntity>> LoadServersUseCase::call() {
    // The local copy shares ownership, so the repository outlives this use case if the instance is
    // dropped while the call is suspended.
    auto repository = m_repository;
    co_return co_await repository->servers();
}

GetServerUseCase::GetServerUseCase(std::shared_ptr<ServersRepository> repository)
    : m_repository(std::move(repository)) {}

QCoro::Task<std::optional<RemoteVpnServerEntity>> GetServerUseCase::call() {
    auto repository = m_repository;
    co_return co_await repository->getServer();
}

GetConfigRequestUseCase::GetConfigRequestUseCase(std::shared_ptr<ServersRepository> repository,
                                                 std::shared_ptr<AppUser> appUser)
    : m_repository(std::move(repository)), m_appUser(std::move(appUser)) {}

QCoro::Task<std::optional<SelectedConfig>> GetConfigRequestUseCase::call(VpnConnectionType type) {
    auto repository = m_repository;
    auto appUser = m_appUser;
    // Connected but without a configuration in AppUser, the call goes on to storage.
    if (appUser->configRequestEntity && type == VpnConnectionType::connected)
        co_return std::optional<SelectedConfig>(appUser->configRequestEntity);  // a copy: AppUser keeps it

    const std::optional<SelectedConfig> saved = co_await repository->getConfigRequest();
    if (!saved) {
        // list() is used here because its Result carries the failure to the caller; servers()
        // below returns a bare list.
        Result<QList<RemoteVpnServerEntity>> listed = co_await repository->list();
        if (!listed) throw listed.error();
        if (listed->isEmpty()) throw Failure::emptyServerList();
        co_return SelectedConfig(ConfigRequestEntity::fromServer(listed->first()));
    }

    const QList<RemoteVpnServerEntity> servers = co_await repository->servers();
    // With a saved selection, an empty list gives none instead of the exception thrown above.
    if (servers.isEmpty()) co_return std::nullopt;
    const QString savedId = configOf(*saved).server.id;
    for (const RemoteVpnServerEntity& server : servers) {
        if (server.id == savedId) co_return saved;
    }
    // With servers "a" and "c" listed, a selection saved on "b" comes back on "a"; had "b" been
    // listed, it would have been returned unchanged above.
    co_return copyWithServer(*saved, servers.first());
}

QCoro::Task<void> clearRuleSelection(std::shared_ptr<RoutingRepository> routing) {
    const Result<QList<RuleModel>> rules = co_await routing->getRules();
    if (!rules) co_return;
    for (const RuleModel& rule : *rules) {
        if (!rule.isSelected) continue;
        // Country and premium flag are not stored with a rule.
        RuleEntity unselected = RuleEntity::fromModel(rule.copyWith(false), QString(), false);
        // The result is dropped, so one failed write does not keep the remaining rules from being
        // unselected.
        co_await routing->changeRule(unselected);
    }
}

SelectRequestConfigUseCase::SelectRequestConfigUseCase(std::shared_ptr<ServersRepository> servers,
                                                       std::shared_ptr<RoutingRepository> routing)
    : m_servers(std::move(servers)), m_routing(std::move(routing)) {}

QCoro::Task<Result<void>> SelectRequestConfigUseCase::call(SelectedConfig entity) {
    auto servers = m_servers;
    auto routing = m_routing;
    // The pointer leads into entity, so entity may be moved from only after the last use of rule.
    if (const RuleEntity* rule = asRule(entity)) {
        co_await routing->selectRule(*rule);
    } else {
        co_await clearRuleSelection(routing);
    }
    co_return co_await servers->saveConfigRequest(std::move(entity));
}

ChangeRequestConfigUseCase::ChangeRequestConfigUseCase(std::shared_ptr<ServersRepository> servers,
                                                       std::shared_ptr<RoutingRepository> routing)
    : m_servers(std::move(servers)), m_routing(std::move(routing)) {}

QCoro::Task<Result<void>> ChangeRequestConfigUseCase::call(SelectedConfig entity) {
    auto servers = m_servers;
    auto routing = m_routing;
    if (const RuleEntity* rule = asRule(entity)) {
        // A rule that was not stored is not made current: the first failure
        // is the result.
        const RuleEntity selected = rule->copyWith({.isSelected = true});
        // Content is written before the mark. If selectRule then fails, the changed content is not
        // rolled back, but the configuration is not saved.
        const Result<void> changed = co_await routing->changeRule(selected);
        if (!changed) co_return changed;
        const Result<void> marked = co_await routing->selectRule(selected);
        if (!marked) co_return marked;
    } else {
        co_await clearRuleSelection(routing);
    }
    co_return co_await servers->saveConfigRequest(std::move(entity));
}
