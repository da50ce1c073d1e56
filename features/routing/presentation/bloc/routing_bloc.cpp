/*
 * Turns events into rule-list states and mirrors those states into the row model. Events from the
 * page or from the bus subscription reach onEvent, which runs onInit or onDeleteRule; both raise
 * the loading flag, await use cases and publish the outcome through update. onTransition then
 * refreshes the rows and signals the loading change. After an await these two first check that the
 * object still exists and is not closed, since either can change while a coroutine is suspended.
 */
#include "features/routing/presentation/bloc/routing_bloc.h"

#include "core/navigation/app_routes.h"
#include "features/routing/domain/repositories/routing_repository.h"
#include "features/routing/domain/usecases/routing_use_cases.h"
#include "features/servers/domain/usecases/rule_list_use_cases.h"
#include "features/servers/domain/usecases/servers_use_cases.h"
#include "features/shared/presentation/bloc/failure_of.h"

#include <QPointer>

#include <exception>

RoutingBloc::RoutingBloc(std::shared_ptr<GetRulesUseCase> getRulesUseCase,
                         std::shared_ptr<DeleteRuleUseCase> deleteRuleUseCase,
                         std::shared_ptr<RoutingInnerDatasource> routingInnerDatasource,
                         std::shared_ptr<GetConfigRequestUseCase> getConfigRequestUseCase,
                         std::shared_ptr<ServersInnerDatasource> serversInnerDatasource,
                         std::shared_ptr<RoutingRepository> routingRepository, QObject* parent)
    : Bloc(RoutingState::initial(), parent),
      m_getRulesUseCase(std::move(getRulesUseCase)),
      m_deleteRuleUseCase(std::move(deleteRuleUseCase)),
      m_routingInnerDatasource(std::move(routingInnerDatasource)),
      m_getConfigRequestUseCase(std::move(getConfigRequestUseCase)),
      m_serversInnerDatasource(std::move(serversInnerDatasource)),
      m_routingRepository(std::move(routingRepository)) {
    if (m_routingInnerDatasource) {
        // The callback holds a bare this, so onClose cancels the subscription; the isClosed check
        // keeps events from being added to a closed bloc.
        m_routingSubscription = m_routingInnerDatasource->listen([this](const RoutingEvent& event) {
            if (!isClosed()) add(event);
        });
    }
}

void RoutingBloc::onTransition(const RoutingState& previous, const RoutingState& next) {
    // The rows come before the signal: onInit's last update can change both, and a loadingChanged
    // handler then finds the new rows in place.
    if (previous.rules != next.rules) m_rows.setRows(RuleRowsModel::rowsOf(next.rules));
    if (previous.isLoading != next.isLoading) emit loadingChanged();
}

void RoutingBloc::onLanguageChanged() {
    // A row's title is fixed when the row is built, so the same rules must be turned into rows
    // again after the language changes.
    m_rows.setRows(RuleRowsModel::rowsOf(state().rules));
}

namespace {

// A free function with by-value parameters: the coroutine's frame owns the repository pointer and
// the name, so the save does not depend on the bloc living on.
QCoro::Task<void> saveRoutingPage(std::shared_ptr<RoutingRepository> repository, QString routeName) {
    co_await repository->save(std::move(routeName));
}

}  // namespace

void RoutingBloc::storeEmptyPage() {
    if (isClosed() || !m_routingRepository) return;
    errorzone::launch(saveRoutingPage(m_routingRepository, approutes::routeName(AppRoutes::routingEmpty)),
                      QStringLiteral("routing page"));
}

void RoutingBloc::onClose() {
    m_routingSubscription.cancel();
}

QCoro::Task<void> RoutingBloc::onEvent(RoutingEvent event) {
    if (const auto* d = std::get_if<RoutingEvent::DeleteRule>(&event.value)) {
        co_await onDeleteRule(d->index);
    } else {
        // Each event other than DeleteRule leads to a full reload.
        co_await onInit();
    }
}

QCoro::Task<void> RoutingBloc::onInit() {
    QPointer<RoutingBloc> self(this);
    update([&](RoutingState& loading) { loading.isLoading = true; });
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
    // Reached only after an exception, as success returns inside the try. The rules already shown
    // stay, since only the loading flag and the failure fields change.
    if (!self || isClosed()) co_return;
    update([&](RoutingState& failed) {
        failed.isLoading = false;
        failed.showMessage = true;
        failed.failure = failureOf(error);
    });
}

QCoro::Task<void> RoutingBloc::onDeleteRule(int index) {
    QPointer<RoutingBloc> self(this);
    update([&](RoutingState& loading) { loading.isLoading = true; });
    QList<RuleEntity> remaining = state().rules;
    // Matches the rule's own number, not its list position: with rules numbered 1, 4 and 7, index
    // 4 leaves 1 and 7.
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
            if (config)
                m_serversInnerDatasource->add(ServicePlanEvent::changeRequestConfig(selectedConfigVariant(*config)));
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
