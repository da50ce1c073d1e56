#include "features/dashboard/presentation/dashboard_page_state.h"

#include "core/navigation/app_router.h"
#include "core/utils/error_zone.h"
#include "features/dashboard/domain/repositories/dashboard_repository.h"

namespace {

QCoro::Task<void> saveFlag(std::shared_ptr<DashboardRepository> repository) {
    // The result is not read: a failure shows nothing and the dashboard comes
    // again at the next switch to the main screen.
    co_await repository->save();
}

}  // namespace

DashboardPageState::DashboardPageState(std::shared_ptr<DashboardRepository> repository,
                                       std::shared_ptr<AppRouter> router, QObject* parent)
    : BlocBase(parent), m_dashboardRepository(std::move(repository)), m_router(std::move(router)) {}

void DashboardPageState::continueToMain() {
    if (isClosed()) return;
    if (m_dashboardRepository) errorzone::launch(saveFlag(m_dashboardRepository), QStringLiteral("dashboard save"));
    if (m_router) m_router->goTo(AppRoutes::main);
}
