/*
 * Declares the repository that joins the remote datasource to the error converter, sharing
 * ownership of both.
 */
#pragma once

#include "features/accept_privacy_policy/domain/repositories/accept_privacy_policy_repository.h"

#include <memory>

/* Forward declarations are enough for shared pointers, which keeps the data layer's headers out of
   this one's includers. */
class AcceptPrivacyPolicyRemoteDatasource;
class ExceptionToFailureConverter;

class AcceptPrivacyPolicyRepositoryImpl final : public AcceptPrivacyPolicyRepository {
public:
    AcceptPrivacyPolicyRepositoryImpl(std::shared_ptr<AcceptPrivacyPolicyRemoteDatasource> remote,
                                      std::shared_ptr<ExceptionToFailureConverter> converter);
    QCoro::Task<Result<bool>> acceptPrivacyPolicy() override;

private:
    std::shared_ptr<AcceptPrivacyPolicyRemoteDatasource> m_remote;
    std::shared_ptr<ExceptionToFailureConverter> m_converter;
};
