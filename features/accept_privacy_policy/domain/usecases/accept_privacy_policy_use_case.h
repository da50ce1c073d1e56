// Accepts the VPN privacy policy (and the terms and the bandwidth policy).
#pragma once

#include "features/accept_privacy_policy/domain/repositories/accept_privacy_policy_repository.h"

#include <memory>

class AcceptPrivacyPolicyUseCase {
public:
    explicit AcceptPrivacyPolicyUseCase(std::shared_ptr<AcceptPrivacyPolicyRepository> repository)
        : m_repository(std::move(repository)) {}

    // Whether the backend confirmed; raises the repository's Failure itself.
    QCoro::Task<bool> call() {
        auto repository = m_repository;
        Result<bool> result = co_await repository->acceptPrivacyPolicy();
        if (!result) throw result.error();
        co_return *result;
    }

private:
    std::shared_ptr<AcceptPrivacyPolicyRepository> m_repository;
};
