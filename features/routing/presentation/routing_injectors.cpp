/*
 * Gives each routing page its bloc from the registry and its first action. The two RoutingBloc
 * owners pass that action as a callback to takeFromRegistry, while the editor passes none and
 * sends its init event from start().
 */
#include "features/routing/presentation/routing_injectors.h"

#include <QTimer>

std::shared_ptr<BlocBase> RulesInjector::create() {
    return takeFromRegistry<RoutingBloc>([](RoutingBloc& bloc) { bloc.add(RoutingEvent::init()); });
}

std::optional<RuleEntity> CreateRuleInjector::ruleFromExtra(const QVariant& extra) {
    // The type must match exactly; other values count as no rule.
    if (extra.metaType() == QMetaType::fromType<RuleEntity>()) return extra.value<RuleEntity>();
    return std::nullopt;
}

void CreateRuleInjector::componentComplete() {
    // With this as context object, the call is dropped if the injector is destroyed first.
    QTimer::singleShot(0, this, [this] { Injector::componentComplete(); });
}

std::shared_ptr<BlocBase> CreateRuleInjector::create() {
    return takeFromRegistry<CreateRuleBloc>({});
}

void CreateRuleInjector::start() {
    typedBloc()->add(CreateRuleEvent::init(ruleFromExtra(extra())));
}

std::shared_ptr<BlocBase> FirstRoutingInjector::create() {
    return takeFromRegistry<RoutingBloc>([](RoutingBloc& bloc) { bloc.storeEmptyPage(); });
}
