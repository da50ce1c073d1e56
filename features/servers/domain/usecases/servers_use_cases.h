// The use cases of the server list and the saved selection. Each has one
// operation, `call`; the registry makes a new instance per request.
#pragma once

#include "core/enums/enums.h"
#include "core/errors/result.h"
#include "features/shared/domain/entities/selected_config.h"

#include <QCoroTask>
#include <QList>

#include <memory>
#include <optional>

class AppUser;
class RoutingRepository;
class ServersRepository;

class LoadServersUseCase {
public:
    explicit LoadServersUseCase(std::shared_ptr<ServersRepository> repository);
    // ServersRepository.servers: never fails.
    QCoro::Task<QList<RemoteVpnServerEntity>> call();

private:
    std::shared_ptr<ServersRepository> m_repository;
};

class GetServerUseCase {
public:
    explicit GetServerUseCase(std::shared_ptr<ServersRepository> repository);
    // The stored server, or none.
    QCoro::Task<std::optional<RemoteVpnServerEntity>> call();

private:
    std::shared_ptr<ServersRepository> m_repository;
};

class GetConfigRequestUseCase {
public:
    GetConfigRequestUseCase(std::shared_ptr<ServersRepository> repository, std::shared_ptr<AppUser> appUser);
    // The configuration to show or connect with, or none. While connected,
    // AppUser's configuration as it is. Otherwise the stored selection read
    // back and matched against the server list (a server no longer listed is
    // replaced by the first listed one in the result, not in storage); with
    // nothing stored, the first listed server. Raises the fetch's Failure, or
    // EmptyServerListFailure when nothing is stored and nothing is listed.
    QCoro::Task<std::optional<SelectedConfig>> call(VpnConnectionType type);

private:
    std::shared_ptr<ServersRepository> m_repository;
    std::shared_ptr<AppUser> m_appUser;
};

// A selection from the server list (a server or a rule).
class SelectRequestConfigUseCase {
public:
    SelectRequestConfigUseCase(std::shared_ptr<ServersRepository> servers, std::shared_ptr<RoutingRepository> routing);
    // A rule is first selected in the rule store (the one selected rule,
    // also when the caller's copy is stale); a plain configuration first
    // clears the rule store's selection. Then the result of saving it.
    QCoro::Task<Result<void>> call(SelectedConfig entity);

private:
    std::shared_ptr<ServersRepository> m_servers;
    std::shared_ptr<RoutingRepository> m_routing;
};

// A change of the current selection (an edited rule, the network screen).
class ChangeRequestConfigUseCase {
public:
    ChangeRequestConfigUseCase(std::shared_ptr<ServersRepository> servers, std::shared_ptr<RoutingRepository> routing);
    // A rule first replaces the stored rule of its index and is marked as the
    // one selected rule, so that it is also what the next start reads back;
    // a plain configuration first clears the rule store's selection. Then
    // the result of saving it. A failed rule write is the result, and nothing
    // more is written.
    QCoro::Task<Result<void>> call(SelectedConfig entity);

private:
    std::shared_ptr<ServersRepository> m_servers;
    std::shared_ptr<RoutingRepository> m_routing;
};

// Unselects every selected rule in the rule store; errors are ignored.
QCoro::Task<void> clearRuleSelection(std::shared_ptr<RoutingRepository> routing);
