/*
 * Supplies the shared Google sign-in repository, whose sign-in always fails.
 */
#include "features/auth/domain/repositories/google_repository.h"

QCoro::Task<TokenModel> UnsupportedGoogleRepository::googleSignIn() {
    throw UnsupportedOperationError(kMessage);
    // Never reached, but it makes this function a coroutine, so the error is kept in the task and
    // raised where that is awaited.
    co_return TokenModel{};
}

namespace GoogleRepositoryModule {

std::shared_ptr<GoogleRepository> create(std::shared_ptr<LoggerService>, std::shared_ptr<ExceptionToFailureConverter>) {
    static const std::shared_ptr<GoogleRepository> repository = std::make_shared<UnsupportedGoogleRepository>();
    return repository;
}

}  // namespace GoogleRepositoryModule
