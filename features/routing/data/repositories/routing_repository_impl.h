/*
 * Declares the routing repository that keeps a copy of the stored rules beside its local and
 * remote sources. The copy answers reads once a load has succeeded, and a sign-out drops it.
 */
#pragma once

#include "features/routing/data/datasources/routing_local_datasource.h"
#include "core/buses/inner_datasources.h"
#include "features/routing/data/datasources/routing_remote_datasource.h"
#include "features/routing/domain/repositories/routing_repository.h"

#include <memory>

class ExceptionToFailureConverter;
class ServersInnerDatasource;

class RoutingRepositoryImpl final : public RoutingRepository {
public:
    RoutingRepositoryImpl(std::shared_ptr<RoutingLocalDatasource> local,
                          std::shared_ptr<ExceptionToFailureConverter> converter,
                          std::shared_ptr<RoutingRemoteDatasource> remote,
                          std::shared_ptr<ServersInnerDatasource> serversInner);

    QCoro::Task<Result<QList<RuleModel>>> getRules() override;
    QCoro::Task<AppRoutes> get() override;
    QCoro::Task<Result<void>> save(QString routeName) override;
    QCoro::Task<Result<void>> saveRule(RuleEntity rule) override;
    QCoro::Task<Result<void>> changeRule(RuleEntity rule) override;
    QCoro::Task<Result<void>> selectRule(RuleEntity rule) override;
    QCoro::Task<Result<bool>> deleteRule(int index) override;
    QCoro::Task<Result<AvailableRoutesResponse>> availableRoutes() override;
    void forgetSignedInState() override;

    // The in-memory list (tests).
    const QList<RuleModel>& rulesInMemory() const { return m_rules; }
    bool isLoaded() const { return m_loaded; }

private:
    std::shared_ptr<RoutingLocalDatasource> m_local;
    std::shared_ptr<ExceptionToFailureConverter> m_converter;
    std::shared_ptr<RoutingRemoteDatasource> m_remote;
    // May be null; page changes are then stored but not announced.
    std::shared_ptr<ServersInnerDatasource> m_serversInner;
    // In stored order, and changed in step with storage; complete only while m_loaded is true.
    QList<RuleModel> m_rules;
    // Set by the first successful getRules, not by saveRule, and cleared by forgetSignedInState.
    bool m_loaded = false;
};
