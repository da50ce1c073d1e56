#include "features/routing/data/repositories/routing_repository_impl.h"

#include "core/buses/inner_datasources.h"
#include "core/errors/exception_to_failure_converter.h"

RoutingRepositoryImpl::RoutingRepositoryImpl(std::shared_ptr<RoutingLocalDatasource> local,
                                             std::shared_ptr<ExceptionToFailureConverter> converter,
                                             std::shared_ptr<RoutingRemoteDatasource> remote,
                                             std::shared_ptr<ServersInnerDatasource> serversInner)
    : m_local(std::move(local)),
      m_converter(std::move(converter)),
      m_remote(std::move(remote)),
      m_serversInner(std::move(serversInner)) {}

Failure RoutingRepositoryImpl::convert(std::exception_ptr error) const {
    return m_converter->convert(error);
}

QCoro::Task<Result<QList<RuleModel>>> RoutingRepositoryImpl::getRules() {
    if (m_loaded) co_return QList<RuleModel>(m_rules);  // a copy: co_return moves from an lvalue
    std::exception_ptr error;
    try {
        QList<RuleModel> rules = co_await m_local->getRules();
        m_rules = rules;
        m_loaded = true;
        co_return rules;
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::unexpected(convert(error));
}

QCoro::Task<AppRoutes> RoutingRepositoryImpl::get() {
    co_return co_await m_local->get();
}

QCoro::Task<Result<void>> RoutingRepositoryImpl::save(QString routeName) {
    std::exception_ptr error;
    try {
        co_await m_local->save(std::move(routeName));
        co_return ok();
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::unexpected(convert(error));
}

QCoro::Task<Result<void>> RoutingRepositoryImpl::saveRule(RuleEntity rule) {
    std::exception_ptr error;
    try {
        const AppRoutes before = m_local->routingPage();
        const RuleModel model = rule.toRuleModel();
        co_await m_local->saveRule(model);
        m_rules.append(model);
        if (m_local->routingPage() != before) {
            co_await save(approutes::routeName(AppRoutes::rules));
            if (m_serversInner) m_serversInner->add(ServicePlanEvent::changeRoutingPage(AppRoutes::rules));
        }
        co_return ok();
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::unexpected(convert(error));
}

QCoro::Task<Result<void>> RoutingRepositoryImpl::changeRule(RuleEntity rule) {
    std::exception_ptr error;
    try {
        const RuleModel model = rule.toRuleModel();
        co_await m_local->changeRule(model);
        QList<RuleModel> updated = m_rules;
        for (RuleModel& stored : updated) {
            if (stored.index == model.index) stored = model;
        }
        m_rules = updated;
        co_return ok();
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::unexpected(convert(error));
}

QCoro::Task<Result<void>> RoutingRepositoryImpl::selectRule(RuleEntity rule) {
    std::exception_ptr error;
    try {
        const RuleModel model = rule.toRuleModel();
        co_await m_local->selectRule(model);
        QList<RuleModel> updated = m_rules;
        for (RuleModel& stored : updated) {
            if (isSameRule(stored, model)) {
                stored = model.copyWith(true);
            } else if (stored.isSelected) {
                stored = stored.copyWith(false);
            }
        }
        m_rules = updated;
        co_return ok();
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::unexpected(convert(error));
}

QCoro::Task<Result<bool>> RoutingRepositoryImpl::deleteRule(int index) {
    std::exception_ptr error;
    try {
        const AppRoutes before = m_local->routingPage();
        co_await m_local->deleteRule(index);
        bool deletedSelected = false;
        QList<RuleModel> kept;
        for (const RuleModel& stored : m_rules) {
            if (stored.index == index) {
                deletedSelected = deletedSelected || stored.isSelected;
            } else {
                kept.append(stored);
            }
        }
        m_rules = kept;
        if (m_local->routingPage() != before) {
            co_await save(approutes::routeName(AppRoutes::routingEmpty));
            if (m_serversInner) m_serversInner->add(ServicePlanEvent::changeRoutingPage(AppRoutes::routingEmpty));
        }
        co_return deletedSelected;
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::unexpected(convert(error));
}

QCoro::Task<Result<AvailableRoutesResponse>> RoutingRepositoryImpl::availableRoutes() {
    std::exception_ptr error;
    try {
        co_return co_await m_remote->availableRoutes();
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::unexpected(convert(error));
}
