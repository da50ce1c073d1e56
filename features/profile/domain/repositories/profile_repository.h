// The signed-in account's data and the calls that change it.
#pragma once

#include "core/errors/result.h"
#include "features/profile/domain/entities/change_password_model.h"
#include "features/profile/domain/entities/limits_entity.h"
#include "features/profile/domain/entities/profile_entity.h"

#include <QCoroTask>

// Every operation returns the value or the Failure that the exception
// converter made of the error (which it also logs); none raises.
class ProfileRepository {
public:
    virtual ~ProfileRepository() = default;
    // The profile, also kept as the current profile in AppUser.
    virtual QCoro::Task<Result<ProfileEntity>> load() = 0;
    // The traffic quota, asked from the backend on every call (nothing is
    // cached).
    virtual QCoro::Task<Result<LimitsEntity>> limits() = 0;
    // The sign-out chain: forget the tunnel's last configuration, sign out
    // at the backend, delete the tokens, clear the preferences and the
    // signed-in state held in memory, show login by e-mail. When a step
    // after the first fails, the tokens are still deleted and login by
    // e-mail still shown; the preferences and the memory stay.
    virtual QCoro::Task<Result<void>> logout() = 0;
    // Deletes the account at the backend and empties the held profile.
    virtual QCoro::Task<Result<void>> delete_() = 0;
    // The sign-out chain after a completed deletion: a refused sign-out call
    // (the backend has ended the session with the account) is only logged.
    virtual QCoro::Task<Result<void>> signOutDeletedAccount() = 0;
    // The held profile (if any) takes the new address once the backend took it.
    virtual QCoro::Task<Result<void>> changeEmail(QString email) = 0;
    virtual QCoro::Task<Result<void>> changePassword(ChangePasswordModel model) = 0;
};
