/*
 * Declares the repository that joins the remote and local server sources with the routing rules,
 * and holds the in-memory server list. The list and its fetch time form the cache: list() fills
 * both, servers() reads them and forgetSignedInState() empties them.
 */
#pragma once

#include "features/servers/data/datasources/servers_local_datasource.h"
#include "features/servers/data/datasources/servers_remote_datasource.h"
#include "features/servers/domain/repositories/servers_repository.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class AppUser;
class ExceptionToFailureConverter;
class RoutingRepository;

class ServersRepositoryImpl final : public ServersRepository {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::seconds kCacheLifetime{300};

    // `clock` measures the cache's age (a monotonic clock; null: the steady
    // clock).
    ServersRepositoryImpl(std::shared_ptr<ServersRemoteDatasource> remote, std::shared_ptr<ServersLocalDatasource> local,
                          std::shared_ptr<ExceptionToFailureConverter> converter,
                          std::shared_ptr<RoutingRepository> routing, std::shared_ptr<AppUser> appUser, Clock clock = {});

    QCoro::Task<QList<RemoteVpnServerEntity>> servers() override;
    QCoro::Task<Result<QList<RemoteVpnServerEntity>>> list() override;
    QCoro::Task<Result<void>> saveConfigRequest(SelectedConfig entity) override;
    QCoro::Task<std::optional<SelectedConfig>> getConfigRequest() override;
    QCoro::Task<std::optional<RemoteVpnServerEntity>> getServer() override;
    QCoro::Task<void> delete_() override;
    // Both parts must go: without the time the next servers() call fetches, and without the list a
    // failed fetch gives an empty result instead of the servers from before the sign-out.
    void forgetSignedInState() override {
        m_servers.clear();
        m_fetchedAt.reset();
    }

private:
    std::chrono::steady_clock::time_point now() const;

    std::shared_ptr<ServersRemoteDatasource> m_remote;
    std::shared_ptr<ServersLocalDatasource> m_local;
    std::shared_ptr<ExceptionToFailureConverter> m_converter;
    std::shared_ptr<RoutingRepository> m_routing;
    std::shared_ptr<AppUser> m_appUser;
    // May be empty; now() then falls back to the steady clock.
    Clock m_clock;
    QList<RemoteVpnServerEntity> m_servers;
    // None until a fetch succeeds. It, not the list's size, decides whether a cache exists, so a
    // fetched empty list is also reused for its lifetime.
    std::optional<std::chrono::steady_clock::time_point> m_fetchedAt;
};
