// Google sign-in. This platform has no Google sign-in: the one repository is
// the constant UnsupportedGoogleRepository.
#pragma once

#include "features/auth/domain/entities/token_model.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <stdexcept>

class LoggerService;
class ExceptionToFailureConverter;

// An operation this platform does not offer.
class UnsupportedOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class GoogleRepository {
public:
    virtual ~GoogleRepository() = default;
    // The preparation step before a Google sign-in.
    virtual QCoro::Task<void> initialize() = 0;
    // Signs in with Google and gives the account's tokens.
    virtual QCoro::Task<TokenModel> googleSignIn() = 0;
};

class UnsupportedGoogleRepository final : public GoogleRepository {
public:
    static constexpr const char* kMessage = "Google sign-in is not available on this platform";

    // Does nothing.
    QCoro::Task<void> initialize() override { co_return; }
    // Raises UnsupportedOperationError at once.
    QCoro::Task<TokenModel> googleSignIn() override;
};

namespace GoogleRepositoryModule {
// The repository of this platform: the one constant unsupported repository
// (the logger and the converter would serve one that works).
std::shared_ptr<GoogleRepository> create(std::shared_ptr<LoggerService> loggerService,
                                         std::shared_ptr<ExceptionToFailureConverter> converter);
}  // namespace GoogleRepositoryModule
