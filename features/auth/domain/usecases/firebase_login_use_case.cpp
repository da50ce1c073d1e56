/*
 * Runs the Google sign-in through the repository, logging the start and any error, and raises
 * errors in converted form.
 */
#include "features/auth/domain/usecases/firebase_login_use_case.h"

#include "core/errors/exception_to_failure_converter.h"
#include "core/services/logger/logger_service.h"
#include "core/utils/error_zone.h"
#include "features/auth/domain/repositories/google_repository.h"

FirebaseLoginUseCase::FirebaseLoginUseCase(std::shared_ptr<GoogleRepository> googleRepository,
                                           std::shared_ptr<AuthRepository> authRepository,
                                           std::shared_ptr<LoggerService> loggerService,
                                           std::shared_ptr<ExceptionToFailureConverter> converter)
    : m_googleRepository(std::move(googleRepository)),
      m_authRepository(std::move(authRepository)),
      m_loggerService(std::move(loggerService)),
      m_converter(std::move(converter)) {}

QCoro::Task<TokenModel> FirebaseLoginUseCase::call(FirebaseLoginParams params) {
    // Local copies live in the coroutine's frame, so the repository, logger and converter outlast
    // a suspension even if this use case is destroyed meanwhile.
    auto google = m_googleRepository;
    auto logger = m_loggerService;
    auto converter = m_converter;
    // The logger may be null. Scopes "email" and "profile" are logged as [email, profile].
    if (logger) {
        logger->log(QStringLiteral("🚀 FirebaseLoginUseCase: Starting login with scopes: [") +
                    params.scopes.join(QStringLiteral(", ")) + QLatin1Char(']'));
    }
    std::exception_ptr error;
    try {
        co_return co_await google->googleSignIn();
    } catch (...) {
        error = std::current_exception();
    }
    if (logger) logger->log(QStringLiteral("❌ FirebaseLoginUseCase: Error - ") + errorzone::describe(error));
    // Reached only after a failure, since success returns inside the try. The log line above
    // describes the error as first raised, while the caller sees the converted one. The converter,
    // unlike the logger, must not be null.
    throw converter->convert(error);
}
