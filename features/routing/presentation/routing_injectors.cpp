#include "features/routing/presentation/routing_injectors.h"

#include "core/navigation/app_routes.h"
#include "core/utils/error_zone.h"
#include "features/routing/domain/repositories/routing_repository.h"

#include <QTimer>

std::shared_ptr<BlocBase> RulesInjector::create() {
    return takeFromRegistry<RoutingBloc>([](RoutingBloc& bloc) { bloc.add(RoutingEvent::init()); });
}

std::optional<RuleEntity> CreateRuleInjector::ruleFromExtra(const QVariant& extra) {
    if (extra.metaType() == QMetaType::fromType<RuleEntity>()) return extra.value<RuleEntity>();
    return std::nullopt;
}

void CreateRuleInjector::componentComplete() {
    QTimer::singleShot(0, this, [this] { Injector::componentComplete(); });
}

std::shared_ptr<BlocBase> CreateRuleInjector::create() { return takeFromRegistry<CreateRuleBloc>({}); }

void CreateRuleInjector::start() { typedBloc()->add(CreateRuleEvent::init(ruleFromExtra(extra()))); }

namespace {

QCoro::Task<void> storeRoutingPage(std::shared_ptr<RoutingRepository> repository, QString routeName) {
    co_await repository->save(std::move(routeName));
}

}  // namespace

void RoutingPageStore::storeEmptyPage() {
    ServiceRegistry& registry = ServiceRegistry::instance();
    if (!registry.isRegistered<RoutingRepository>()) return;
    errorzone::launch(storeRoutingPage(registry.get<RoutingRepository>(), approutes::routeName(AppRoutes::routingEmpty)),
                      QStringLiteral("routing page"));
}
