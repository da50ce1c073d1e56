// The owner objects of the routing screens' state holders.
#pragma once

#include "features/routing/presentation/bloc/create_rule_bloc.h"
#include "features/routing/presentation/bloc/routing_bloc.h"
#include "features/shared/presentation/injector.h"

#include <QObject>
#include <QQmlEngine>

// The rule list: a new RoutingBloc with RoutingEvent.init.
class RulesInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RoutingBloc* bloc READ typedBloc NOTIFY blocChanged)

public:
    using Injector::Injector;
    RoutingBloc* typedBloc() const { return blocAs<RoutingBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override;
};

// The rule editor: a new CreateRuleBloc with CreateRuleEvent.init and the
// rule of the route's extra (none for a new rule). The navigator hands the
// page its extra only once the page is made, so the first event is added
// one turn of the event loop after the page is complete.
class CreateRuleInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CreateRuleBloc* bloc READ typedBloc NOTIFY blocChanged)

public:
    using Injector::Injector;
    CreateRuleBloc* typedBloc() const { return blocAs<CreateRuleBloc>(); }

    void componentComplete() override;

    // The rule an extra holds, or none.
    static std::optional<RuleEntity> ruleFromExtra(const QVariant& extra);

protected:
    std::shared_ptr<BlocBase> create() override;
    void start() override;
};

// The introduction page: a RoutingBloc whose first action stores
// "routing-empty" as the routing page (RoutingBloc::storeEmptyPage), each
// time the page is shown, so that the main screen's routing entry next leads
// to the empty page. It loads no rules.
class FirstRoutingInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RoutingBloc* bloc READ typedBloc NOTIFY blocChanged)

public:
    using Injector::Injector;
    RoutingBloc* typedBloc() const { return blocAs<RoutingBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override;
};
