// Sign-in with Google. On this platform it never reaches the backend and
// always raises the Failure of the unsupported Google sign-in.
#pragma once

#include "features/auth/domain/entities/token_model.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>
#include <optional>

class AuthRepository;
class ExceptionToFailureConverter;
class GoogleRepository;
class LoggerService;

struct FirebaseLoginParams {
    QStringList scopes;
    std::optional<QString> referralCode;
    std::optional<QString> referrerId;
    bool operator==(const FirebaseLoginParams&) const = default;
};

class FirebaseLoginUseCase {
public:
    FirebaseLoginUseCase(std::shared_ptr<GoogleRepository> googleRepository,
                         std::shared_ptr<AuthRepository> authRepository, std::shared_ptr<LoggerService> loggerService,
                         std::shared_ptr<ExceptionToFailureConverter> converter);

    // The tokens of the Google account; a failure is converted and raised
    // as its Failure.
    QCoro::Task<TokenModel> call(FirebaseLoginParams params);

private:
    std::shared_ptr<GoogleRepository> m_googleRepository;
    std::shared_ptr<AuthRepository> m_authRepository;
    std::shared_ptr<LoggerService> m_loggerService;
    std::shared_ptr<ExceptionToFailureConverter> m_converter;
};
