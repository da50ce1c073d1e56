// The state holder of the rule list: loads the rules shown on the list,
// deletes one (moving the current selection to a listed server when the
// deleted rule was selected), and reloads when the rule editor asks through
// RoutingInnerDatasource.
#pragma once

#include "core/buses/inner_datasources.h"
#include "features/routing/presentation/bloc/routing_state.h"
#include "features/shared/presentation/bloc/bloc.h"

#include <QQmlEngine>
#include <QVariantList>

#include <memory>

class DeleteRuleUseCase;
class GetConfigRequestUseCase;
class GetRulesUseCase;

class RoutingBloc : public Bloc<RoutingEvent, RoutingState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from RulesInjector")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    // The rules in display order, each a RuleEntity in a QVariant.
    Q_PROPERTY(QVariantList rules READ rules NOTIFY stateChanged)
    // The rules as the rule cards show them (rulerows::toRow), same order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY textsChanged)

public:
    RoutingBloc(std::shared_ptr<GetRulesUseCase> getRulesUseCase, std::shared_ptr<DeleteRuleUseCase> deleteRuleUseCase,
                std::shared_ptr<RoutingInnerDatasource> routingInnerDatasource,
                std::shared_ptr<GetConfigRequestUseCase> getConfigRequestUseCase,
                std::shared_ptr<ServersInnerDatasource> serversInnerDatasource, QObject* parent = nullptr);

    bool isLoading() const { return state().isLoading; }
    QVariantList rules() const;
    QVariantList rows() const;

    Q_INVOKABLE void deleteRule(int index) { add(RoutingEvent::deleteRule(index)); }

protected:
    QCoro::Task<void> onEvent(RoutingEvent event) override;
    void onClose() override;

private:
    QCoro::Task<void> onInit();
    QCoro::Task<void> onDeleteRule(int index);

    std::shared_ptr<GetRulesUseCase> m_getRulesUseCase;
    std::shared_ptr<DeleteRuleUseCase> m_deleteRuleUseCase;
    std::shared_ptr<RoutingInnerDatasource> m_routingInnerDatasource;
    std::shared_ptr<GetConfigRequestUseCase> m_getConfigRequestUseCase;
    std::shared_ptr<ServersInnerDatasource> m_serversInnerDatasource;
    BusSubscription m_routingSubscription;
};
