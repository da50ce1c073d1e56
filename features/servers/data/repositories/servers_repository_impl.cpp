/*
 * Combines the fetched server list, the stored selection and the routing rules, and updates
 * AppUser's current configuration. servers() answers from memory while the list is fresh and
 * otherwise goes through list(), which refills the cache and may make a first selection through
 * saveConfigRequest. getConfigRequest rebuilds the selection from the stored request, the stored
 * server and the rules.
 */
#include "features/servers/data/repositories/servers_repository_impl.h"

#include "core/errors/failure_guard.h"
#include "features/profile/domain/entities/app_user.h"
#include "features/routing/domain/repositories/routing_repository.h"

ServersRepositoryImpl::ServersRepositoryImpl(std::shared_ptr<ServersRemoteDatasource> remote,
                                             std::shared_ptr<ServersLocalDatasource> local,
                                             std::shared_ptr<ExceptionToFailureConverter> converter,
                                             std::shared_ptr<RoutingRepository> routing,
                                             std::shared_ptr<AppUser> appUser, Clock clock)
    : m_remote(std::move(remote)),
      m_local(std::move(local)),
      m_converter(std::move(converter)),
      m_routing(std::move(routing)),
      m_appUser(std::move(appUser)),
      m_clock(std::move(clock)) {}

std::chrono::steady_clock::time_point ServersRepositoryImpl::now() const {
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

QCoro::Task<QList<RemoteVpnServerEntity>> ServersRepositoryImpl::servers() {
    if (m_fetchedAt) {
        // Whole seconds, rounded down: an age of 299.9 s counts as 299 and uses the cache, while
        // 300 s fetches again.
        const auto age = std::chrono::duration_cast<std::chrono::seconds>(now() - *m_fetchedAt);
        if (age < kCacheLifetime)
            co_return QList<RemoteVpnServerEntity>(m_servers);  // a copy: co_return moves from an lvalue
    }
    Result<QList<RemoteVpnServerEntity>> fetched = co_await list();
    if (fetched) co_return *fetched;
    co_return QList<RemoteVpnServerEntity>(m_servers);
}

QCoro::Task<Result<QList<RemoteVpnServerEntity>>> ServersRepositoryImpl::list() {
    const Result<QList<RemoteVpnServer>> fetched = co_await resultOf(m_converter, m_remote->list());
    if (!fetched) co_return std::unexpected(fetched.error());
    const QList<RemoteVpnServer>& models = *fetched;

    // Set only after a successful fetch, so a failure leaves the cached list and its age as they
    // were.
    m_fetchedAt = now();
    QList<RemoteVpnServerEntity> entities;
    entities.reserve(models.size());
    for (const RemoteVpnServer& model : models) entities.append(RemoteVpnServerEntity::fromModel(model));
    m_servers = entities;

    if (!m_appUser->configRequestEntity && !entities.isEmpty()) {
        const SelectedConfig first = ConfigRequestEntity::fromServer(entities.first());
        // Set before saving because saveConfigRequest sets it only once the request is stored; the
        // first server is thus current even if storing fails, and that result is not looked at
        // here.
        m_appUser->configRequestEntity = first;
        co_await saveConfigRequest(first);
    }
    co_return entities;
}

QCoro::Task<Result<void>> ServersRepositoryImpl::saveConfigRequest(SelectedConfig entity) {
    // A failure here returns before the server is written or AppUser changes, so the earlier
    // selection stays current.
    const Result<void> saved = co_await resultOf(m_converter, m_local->saveConfigRequest(toModel(entity)));
    if (!saved) co_return saved;
    try {
        co_await m_local->saveServer(configOf(entity).server.toModel());
    } catch (...) {
        // The selection itself is stored; the server completes it on reading
        // and is written again with the next selection.
    }
    // The move comes last because both writes above still read entity.
    m_appUser->configRequestEntity = std::move(entity);
    co_return ok();
}

QCoro::Task<std::optional<SelectedConfig>> ServersRepositoryImpl::getConfigRequest() {
    // The three reads run side by side.
    auto storedRequest = m_local->getConfigRequest();
    // A QCoro task starts running when it is called; the awaits below only collect the results.
    auto storedServer = m_local->getServer();
    auto rulesResult = m_routing->getRules();
    const std::optional<ConfigRequest> request = co_await std::move(storedRequest);
    const std::optional<RemoteVpnServer> server = co_await std::move(storedServer);
    const Result<QList<RuleModel>> rules = co_await std::move(rulesResult);

    const QString countryCode = server ? server->countryCode : QString();
    const bool isPremium = server ? server->isPremium : false;

    std::optional<SelectedConfig> result;
    // When the rules cannot be read, the stored request decides. Otherwise the first selected rule
    // wins: if rules 2 and 3 of three are both selected, the result is rule 2.
    if (rules) {
        for (const RuleModel& rule : *rules) {
            if (rule.isSelected) {
                result = RuleEntity::fromModel(rule, countryCode, isPremium);
                break;
            }
        }
    }
    if (!result && request) result = ConfigRequestEntity::fromModel(*request, countryCode, isPremium);
    // Also assigned when nothing was found, which clears AppUser's configuration.
    m_appUser->configRequestEntity = result;
    co_return result;
}

QCoro::Task<std::optional<RemoteVpnServerEntity>> ServersRepositoryImpl::getServer() {
    const std::optional<RemoteVpnServer> server = co_await m_local->getServer();
    if (!server) co_return std::nullopt;
    co_return RemoteVpnServerEntity::fromModel(*server);
}

QCoro::Task<void> ServersRepositoryImpl::delete_() {
    // Touches storage only; the server cache and AppUser's configuration stay as they are.
    co_await m_local->delete_();
}
