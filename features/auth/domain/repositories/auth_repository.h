// The account operations for a user who is not signed in yet, and the
// stored sign-in state. Every operation raises a Failure on error.
#pragma once

#include "features/auth/domain/entities/token_model.h"
#include "features/auth/domain/entities/auth_entities.h"

#include <QCoroTask>

#include <memory>

class AuthRepository {
public:
    virtual ~AuthRepository() = default;
    // Stores the tokens and the once-signed-in flag, then sends the root
    // view to the main screen.
    virtual QCoro::Task<TokenModel> login(LoginEntity entity) = 0;
    virtual QCoro::Task<TokenModel> signUp(SignUpEntity entity) = 0;
    virtual QCoro::Task<bool> restore(QString email) = 0;
    // New tokens for the stored refresh token; stores and returns them.
    virtual QCoro::Task<TokenModel> refresh() = 0;
    virtual QCoro::Task<TokenModel> getTokenModel() = 0;
    virtual QCoro::Task<bool> checkUserWasAuthorized() = 0;
};

class LoginByEmailUseCase {
public:
    explicit LoginByEmailUseCase(std::shared_ptr<AuthRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<TokenModel> call(LoginEntity entity) { return m_repository->login(std::move(entity)); }

private:
    std::shared_ptr<AuthRepository> m_repository;
};

class SignUpUseCase {
public:
    explicit SignUpUseCase(std::shared_ptr<AuthRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<TokenModel> call(SignUpEntity entity) { return m_repository->signUp(std::move(entity)); }

private:
    std::shared_ptr<AuthRepository> m_repository;
};

class ResetPasswordUseCase {
public:
    explicit ResetPasswordUseCase(std::shared_ptr<AuthRepository> repository) : m_repository(std::move(repository)) {}
    QCoro::Task<bool> call(QString email) { return m_repository->restore(std::move(email)); }

private:
    std::shared_ptr<AuthRepository> m_repository;
};
