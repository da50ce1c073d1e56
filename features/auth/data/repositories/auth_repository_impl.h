/*
 * Implements the repository over one shared block of collaborators, which lets an operation finish
 * after the repository object is gone. Login and registration also store their tokens and request
 * navigation before they complete, so a caller need do neither.
 */
#pragma once

#include "core/buses/inner_datasources.h"
#include "core/errors/exception_to_failure_converter.h"
#include "features/auth/data/datasources/auth_local_datasource.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/domain/repositories/auth_repository.h"

#include <memory>

class AuthRepositoryImpl final : public AuthRepository {
public:
    AuthRepositoryImpl(std::shared_ptr<AuthRemoteDatasource> remote,
                       std::shared_ptr<ExceptionToFailureConverter> converter, std::shared_ptr<AuthLocalDatasource> local,
                       std::shared_ptr<CheckUserAuthLocalDatasource> checkUserAuth,
                       std::shared_ptr<AppInnerDatasource> appInner);

    QCoro::Task<TokenModel> login(LoginEntity entity) override;
    QCoro::Task<TokenModel> signUp(SignUpEntity entity) override;
    QCoro::Task<bool> restore(QString email) override;
    QCoro::Task<TokenModel> refresh() override;
    QCoro::Task<TokenModel> getTokenModel() override;
    QCoro::Task<bool> checkUserWasAuthorized() override;

    // The collaborators, shared with running operations.
    struct Parts;

private:
    // The block's type is incomplete here, which a shared pointer allows because its deleter is
    // fixed where the block is created.
    std::shared_ptr<Parts> m_parts;
};
