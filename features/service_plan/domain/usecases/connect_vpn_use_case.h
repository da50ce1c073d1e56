/*
 * Unwraps the repository's Result for callers that work with exceptions: a value is returned, an
 * error is thrown.
 */
#pragma once

#include "features/service_plan/domain/repositories/vpn_repository.h"

#include <memory>

class ConnectVpnUseCase {
public:
    explicit ConnectVpnUseCase(std::shared_ptr<VpnRepository> repository) : m_repository(std::move(repository)) {}

    // The configuration; raises the repository's Failure itself.
    QCoro::Task<ConfigWithOutbound> call(ConfigRequest request) {
        // Held by the coroutine so that the repository outlives the await.
        auto repository = m_repository;
        Result<ConfigWithOutbound> result = co_await repository->config(std::move(request));
        // Must come before the dereference below, which is valid only for a Result that holds a
        // value.
        if (!result) throw result.error();
        co_return std::move(*result);
    }

private:
    std::shared_ptr<VpnRepository> m_repository;
};
