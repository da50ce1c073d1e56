// The account's traffic quota for the main connection screen.
#pragma once

#include "features/profile/domain/repositories/profile_repository.h"

#include <memory>

class GetLimitsUseCase {
public:
    explicit GetLimitsUseCase(std::shared_ptr<ProfileRepository> repository) : m_repository(std::move(repository)) {}

    // The quota; raises the repository's Failure itself.
    QCoro::Task<LimitsEntity> call() {
        auto repository = m_repository;
        Result<LimitsEntity> result = co_await repository->limits();
        if (!result) throw result.error();
        co_return std::move(*result);
    }

private:
    std::shared_ptr<ProfileRepository> m_repository;
};
