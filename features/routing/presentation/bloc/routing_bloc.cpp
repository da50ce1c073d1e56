#include "features/routing/presentation/bloc/routing_bloc.h"

#include "features/routing/domain/usecases/routing_use_cases.h"
#include "features/servers/domain/usecases/rule_list_use_cases.h"
#include "features/servers/domain/usecases/servers_use_cases.h"
#include "features/shared/presentation/bloc/failure_of.h"
#include "features/shared/presentation/rule_rows.h"

#include <QPointer>

#include <exception>

RoutingBloc::RoutingBloc(std::shared_ptr<GetRulesUseCase> getRulesUseCase,
                         std::shared_ptr<DeleteRuleUseCase> deleteRuleUseCase,
                         std::shared_ptr<RoutingInnerDatasource> routingInnerDatasource,
                         std::shared_ptr<GetConfigRequestUseCase> getConfigRequestUseCase,
                         std::shared_ptr<ServersInnerDatasource> serversInnerDatasource, QObject* parent)
    : Bloc(RoutingState::initial(), parent),
      m_getRulesUseCase(std::move(getRulesUseCase)),
      m_deleteRuleUseCase(std::move(deleteRuleUseCase)),
      m_routingInnerDatasource(std::move(routingInnerDatasource)),
      m_getConfigRequestUseCase(std::move(getConfigRequestUseCase)),
      m_serversInnerDatasource(std::move(serversInnerDatasource)) {
    if (m_routingInnerDatasource) {
        m_routingSubscription = m_routingInnerDatasource->listen([this](const RoutingEvent& event) {
            if (!isClosed()) add(event);
        });
    }
}

QVariantList RoutingBloc::rules() const {
    QVariantList out;
    for (const RuleEntity& rule : state().rules) out.append(QVariant::fromValue(rule));
    return out;
}

QVariantList RoutingBloc::rows() const {
    QVariantList out;
    for (const RuleEntity& rule : state().rules) out.append(rulerows::toRow(rule));
    return out;
}

void RoutingBloc::onClose() {
    m_routingSubscription.cancel();
}

QCoro::Task<void> RoutingBloc::onEvent(RoutingEvent event) {
    if (const auto* d = std::get_if<RoutingEvent::DeleteRule>(&event.value)) {
        co_await onDeleteRule(d->index);
    } else {
        co_await onInit();
    }
}

QCoro::Task<void> RoutingBloc::onInit() {
    QPointer<RoutingBloc> self(this);
    update([&](RoutingState& loading) {
        loading.isLoading = true;
    });
    std::exception_ptr error;
    try {
        QList<RuleEntity> rules = co_await m_getRulesUseCase->call();
        if (!self || isClosed()) co_return;
        update([&](RoutingState& next) {
            next.isLoading = false;
            next.rules = std::move(rules);
        });
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || isClosed()) co_return;
    update([&](RoutingState& failed) {
        failed.isLoading = false;
        failed.showMessage = true;
        failed.failure = failureOf(error);
    });
}

QCoro::Task<void> RoutingBloc::onDeleteRule(int index) {
    QPointer<RoutingBloc> self(this);
    update([&](RoutingState& loading) {
        loading.isLoading = true;
    });
    QList<RuleEntity> remaining = state().rules;
    remaining.removeIf([index](const RuleEntity& rule) { return rule.index == index; });

    bool deleted = false;
    try {
        const bool wasSelected = co_await m_deleteRuleUseCase->call(index);
        if (!self || isClosed()) co_return;
        deleted = true;
        if (wasSelected) {
            const std::optional<SelectedConfig> config =
                co_await m_getConfigRequestUseCase->call(VpnConnectionType::disconnected);
            if (!self || isClosed()) co_return;
            if (config) m_serversInnerDatasource->add(ServicePlanEvent::changeRequestConfig(selectedConfigVariant(*config)));
        }
    } catch (...) {
        // Nothing is shown. A rule whose delete succeeded is gone from
        // storage, so it leaves the list even when the new selection could
        // not be read; a failed delete leaves the list as it was.
    }
    if (!self || isClosed()) co_return;
    update([&](RoutingState& done) {
        done.isLoading = false;
        if (deleted) done.rules = std::move(remaining);
    });
}
