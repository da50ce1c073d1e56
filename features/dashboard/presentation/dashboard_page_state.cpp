#include "features/dashboard/presentation/dashboard_page_state.h"

#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "core/utils/error_zone.h"
#include "features/dashboard/domain/repositories/dashboard_repository.h"

namespace {

std::shared_ptr<DashboardRepository> repositoryFromRegistry() {
    ServiceRegistry& registry = ServiceRegistry::instance();
    return registry.isRegistered<DashboardRepository>() ? registry.get<DashboardRepository>() : nullptr;
}

QCoro::Task<void> saveFlag(std::shared_ptr<DashboardRepository> repository) {
    // The result is not read: a failure shows nothing and the dashboard comes
    // again at the next switch to the main screen.
    co_await repository->save();
}

}  // namespace

DashboardPageState::DashboardPageState(QObject* parent) : DashboardPageState(repositoryFromRegistry(), parent) {}

DashboardPageState::DashboardPageState(std::shared_ptr<DashboardRepository> repository, QObject* parent)
    : QObject(parent), m_dashboardRepository(std::move(repository)) {}

void DashboardPageState::continueToMain() {
    if (m_dashboardRepository) errorzone::launch(saveFlag(m_dashboardRepository), QStringLiteral("dashboard save"));
    ServiceRegistry& registry = ServiceRegistry::instance();
    if (registry.isRegistered<AppRouter>()) registry.get<AppRouter>()->goTo(AppRoutes::main);
}
