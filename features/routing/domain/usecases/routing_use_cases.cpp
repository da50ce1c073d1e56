/*
 * Passes the editor's requests on to the routing repository, returning a save's Result but
 * throwing a failed fetch.
 */
#include "features/routing/domain/usecases/routing_use_cases.h"

#include "features/routing/domain/repositories/routing_repository.h"

SaveRuleUseCase::SaveRuleUseCase(std::shared_ptr<RoutingRepository> routing) : m_routing(std::move(routing)) {}

QCoro::Task<Result<void>> SaveRuleUseCase::call(RuleEntity rule) {
    // Held by the coroutine, so the repository stays alive if this object goes during the call.
    auto routing = m_routing;
    co_return co_await routing->saveRule(std::move(rule));
}

GetAvailableRoutesUseCase::GetAvailableRoutesUseCase(std::shared_ptr<RoutingRepository> routing)
    : m_routing(std::move(routing)) {}

QCoro::Task<AvailableRoutesResponse> GetAvailableRoutesUseCase::call() {
    auto routing = m_routing;
    const Result<AvailableRoutesResponse> routes = co_await routing->availableRoutes();
    if (!routes) throw routes.error();
    co_return *routes;
}
