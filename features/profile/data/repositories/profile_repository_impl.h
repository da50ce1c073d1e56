/*
 * Carries out the signed-in account's operations as coroutines that each return a Result.
 * Collaborators such as AppUser and VPNInteractor are only forward-declared and the working state
 * sits behind Parts, so a change to either does not reach the code that includes this header.
 */
#pragma once

#include "features/profile/data/datasources/profile_remote_datasource.h"
#include "features/profile/domain/repositories/profile_repository.h"

#include <functional>
#include <memory>

class AppInnerDatasource;
class AppUser;
class AuthLocalDatasource;
class ExceptionToFailureConverter;
class SharedPreferencesAsync;
class VPNInteractor;

class ProfileRepositoryImpl final : public ProfileRepository {
public:
    // Forgets what the signed-in account left in memory (rules, routing
    // page, servers, current selection); run by a completed sign-out.
    using SignedInStateReset = std::function<void()>;

    ProfileRepositoryImpl(std::shared_ptr<ProfileRemoteDatasource> remote,
                          std::shared_ptr<ExceptionToFailureConverter> converter,
                          std::shared_ptr<AuthLocalDatasource> authLocal, std::shared_ptr<AppInnerDatasource> appInner,
                          std::shared_ptr<AppUser> appUser, std::shared_ptr<SharedPreferencesAsync> preferences,
                          std::shared_ptr<VPNInteractor> vpnInteractor);

    // Comes after construction, so the repository can be built before the callback exists; a
    // sign-out that ends before this call has no callback to run.
    void setSignedInStateReset(SignedInStateReset reset);

    QCoro::Task<Result<ProfileEntity>> load() override;
    QCoro::Task<Result<LimitsEntity>> limits() override;
    QCoro::Task<Result<void>> logout() override;
    QCoro::Task<Result<void>> delete_() override;
    QCoro::Task<Result<void>> signOutDeletedAccount() override;
    QCoro::Task<Result<void>> changeEmail(QString email) override;
    QCoro::Task<Result<void>> changePassword(ChangePasswordModel model) override;

    struct Parts;

private:
    // A shared_ptr, unlike a unique_ptr, can be destroyed where Parts is still incomplete.
    std::shared_ptr<Parts> m_parts;
};
