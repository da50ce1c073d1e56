/*
 * Reduces the backend's two flags to one yes or no and passes the call through resultOf, which
 * turns errors into a Failure result.
 */
#include "features/accept_privacy_policy/data/repositories/accept_privacy_policy_repository_impl.h"

#include "core/errors/failure_guard.h"
#include "features/accept_privacy_policy/data/datasources/accept_privacy_policy_remote_datasource.h"

namespace {

// True only when the backend holds both the terms and the privacy policy as
// accepted.
QCoro::Task<bool> bothAccepted(std::shared_ptr<AcceptPrivacyPolicyRemoteDatasource> remote) {
    // The shared pointer parameter lives in the coroutine frame and keeps the datasource alive
    // during the call.
    const AcceptPrivacyPolicyResponse response = co_await remote->acceptPrivacyPolicy();
    co_return response.isAcceptedTos&& response.isAcceptedPrivacyPolicy;
}

}  // namespace

AcceptPrivacyPolicyRepositoryImpl::AcceptPrivacyPolicyRepositoryImpl(
    std::shared_ptr<AcceptPrivacyPolicyRemoteDatasource> remote, std::shared_ptr<ExceptionToFailureConverter> converter)
    : m_remote(std::move(remote)), m_converter(std::move(converter)) {}

QCoro::Task<Result<bool>> AcceptPrivacyPolicyRepositoryImpl::acceptPrivacyPolicy() {
    // An error raised in bothAccepted stays in its task until that is awaited, so it surfaces
    // inside resultOf.
    co_return co_await resultOf(m_converter, bothAccepted(m_remote));
}
