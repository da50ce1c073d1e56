// The state holder of the rule list: loads the rules shown on the list,
// deletes one (moving the current selection to a listed server when the
// deleted rule was selected), and reloads when the rule editor asks through
// RoutingInnerDatasource. The introduction page takes one too, for its one
// action: storing "routing-empty" as the routing page.
#pragma once

#include "core/buses/inner_datasources.h"
#include "features/routing/presentation/bloc/routing_state.h"
#include "features/routing/presentation/bloc/rule_rows_model.h"
#include "features/shared/presentation/bloc/bloc.h"

#include <QQmlEngine>

#include <memory>

class DeleteRuleUseCase;
class GetConfigRequestUseCase;
class GetRulesUseCase;
class RoutingRepository;

class RoutingBloc : public Bloc<RoutingEvent, RoutingState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from RulesInjector")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // The rules in display order as the rule cards show them, each with its
    // RuleEntity (role `rule`); brought up to date in place on every new
    // list and change of language.
    Q_PROPERTY(RuleRowsModel* rows READ rows CONSTANT)

public:
    RoutingBloc(std::shared_ptr<GetRulesUseCase> getRulesUseCase, std::shared_ptr<DeleteRuleUseCase> deleteRuleUseCase,
                std::shared_ptr<RoutingInnerDatasource> routingInnerDatasource,
                std::shared_ptr<GetConfigRequestUseCase> getConfigRequestUseCase,
                std::shared_ptr<ServersInnerDatasource> serversInnerDatasource,
                std::shared_ptr<RoutingRepository> routingRepository, QObject* parent = nullptr);

    bool isLoading() const { return state().isLoading; }
    RuleRowsModel* rows() { return &m_rows; }

    Q_INVOKABLE void deleteRule(int index) { add(RoutingEvent::deleteRule(index)); }
    // RoutingRepository.save("routing-empty"), so that the main screen's
    // routing entry next leads to the empty page; the result is not used.
    // Ignored once closed.
    Q_INVOKABLE void storeEmptyPage();

signals:
    void loadingChanged();

protected:
    QCoro::Task<void> onEvent(RoutingEvent event) override;
    void onTransition(const RoutingState& previous, const RoutingState& next) override;
    void onLanguageChanged() override;
    void onClose() override;

private:
    QCoro::Task<void> onInit();
    QCoro::Task<void> onDeleteRule(int index);

    std::shared_ptr<GetRulesUseCase> m_getRulesUseCase;
    std::shared_ptr<DeleteRuleUseCase> m_deleteRuleUseCase;
    std::shared_ptr<RoutingInnerDatasource> m_routingInnerDatasource;
    std::shared_ptr<GetConfigRequestUseCase> m_getConfigRequestUseCase;
    std::shared_ptr<ServersInnerDatasource> m_serversInnerDatasource;
    std::shared_ptr<RoutingRepository> m_routingRepository;
    RuleRowsModel m_rows{this};
    BusSubscription m_routingSubscription;
};
