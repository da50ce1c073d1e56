/*
 * Runs the account calls and keeps the local state in line with their outcome. Loads and changes
 * go to the remote datasource through resultOf, which turns exceptions into failures, and the
 * profile held in AppUser is touched only after a success. Both ways of signing out share one
 * chain that clears what is stored for the account and then sends the app to the login page. The
 * reset given to setSignedInStateReset must be in place before a sign-out reaches that step, or
 * the step is skipped.
 */
#include "features/profile/data/repositories/profile_repository_impl.h"

#include "core/buses/inner_datasources.h"
#include "core/errors/exception_to_failure_converter.h"
#include "core/errors/failure_guard.h"
#include "features/profile/domain/entities/app_user.h"
#include "core/services/storage/preferences_store.h"
#include "core/services/vpn/vpn_interactor.h"
#include "core/buses/app_event.h"
#include "features/auth/data/datasources/auth_local_datasource.h"

// Everything the coroutines need, behind one shared pointer. Each takes a copy of the pointer, so
// it can finish after the repository is gone, and all see the same instance, including a reset
// that is set later.
struct ProfileRepositoryImpl::Parts {
    std::shared_ptr<ProfileRemoteDatasource> remote;
    std::shared_ptr<ExceptionToFailureConverter> converter;
    std::shared_ptr<AuthLocalDatasource> authLocal;
    std::shared_ptr<AppInnerDatasource> appInner;
    std::shared_ptr<AppUser> appUser;
    std::shared_ptr<SharedPreferencesAsync> preferences;
    std::shared_ptr<VPNInteractor> vpnInteractor;
    SignedInStateReset resetSignedInState;

    void showLoginByEmail() const { appInner->add(AppEvent::switchNavigation(AppRoutes::loginByEmail)); }
};

// Parts is filled by position, so the arguments must follow the order of its fields. The last one,
// the reset, starts empty.
ProfileRepositoryImpl::ProfileRepositoryImpl(std::shared_ptr<ProfileRemoteDatasource> remote,
                                             std::shared_ptr<ExceptionToFailureConverter> converter,
                                             std::shared_ptr<AuthLocalDatasource> authLocal,
                                             std::shared_ptr<AppInnerDatasource> appInner,
                                             std::shared_ptr<AppUser> appUser,
                                             std::shared_ptr<SharedPreferencesAsync> preferences,
                                             std::shared_ptr<VPNInteractor> vpnInteractor)
    : m_parts(std::make_shared<Parts>(Parts{std::move(remote),
                                            std::move(converter),
                                            std::move(authLocal),
                                            std::move(appInner),
                                            std::move(appUser),
                                            std::move(preferences),
                                            std::move(vpnInteractor),
                                            {}})) {}

void ProfileRepositoryImpl::setSignedInStateReset(SignedInStateReset reset) {
    m_parts->resetSignedInState = std::move(reset);
}

QCoro::Task<Result<ProfileEntity>> ProfileRepositoryImpl::load() {
    auto parts = m_parts;
    const Result<Profile> profile = co_await resultOf(parts->converter, parts->remote->load());
    // A failed load returns before AppUser is touched, so the profile loaded earlier stays
    // available.
    if (!profile) co_return std::unexpected(profile.error());
    ProfileEntity entity = profile->toEntity();
    parts->appUser->profile = entity;
    co_return entity;
}

QCoro::Task<Result<LimitsEntity>> ProfileRepositoryImpl::limits() {
    auto parts = m_parts;
    const Result<ProfileLimits> limits = co_await resultOf(parts->converter, parts->remote->limits());
    if (!limits) co_return std::unexpected(limits.error());
    co_return limits->toEntity();
}

namespace {

// The sign-out chain. After a deletion the backend has usually ended the
// session already and refuses the sign-out call; that refusal is then only
// logged and the local steps run all the same.
QCoro::Task<Result<void>> signOut(std::shared_ptr<ProfileRepositoryImpl::Parts> parts, bool sessionAlreadyEnded) {
    co_await parts->vpnInteractor->clearLastConfig();
    std::exception_ptr error;
    try {
        std::exception_ptr refused;
        try {
            co_await parts->remote->logout();
        } catch (...) {
            // An ordinary sign-out passes the exception to the outer catch. For a deleted account
            // whatever logout() throws is set aside, a lost connection as much as a refusal.
            if (!sessionAlreadyEnded) throw;
            refused = std::current_exception();
        }
        if (refused) parts->converter->convert(refused);
        co_await parts->authLocal->deleteTokenModel();
        co_await parts->preferences->clear();
        // The stored rules, routing page and selection are gone; what was
        // read of them into memory goes too, so that the next account on
        // this run starts from the same state as after a restart.
        if (parts->resetSignedInState) parts->resetSignedInState();
        // Comes after the clearing, so the login page does not open on top of the old account's
        // data.
        parts->showLoginByEmail();
        co_return ok();
    } catch (...) {
        // co_await is not allowed inside a catch handler, so the exception is kept and the
        // recovery runs below.
        error = std::current_exception();
    }
    std::exception_ptr deleteError;
    try {
        // The token goes even when an earlier step failed. With the backend unreachable, logout()
        // ends up here: the token is deleted, the login page is shown, and the caller still
        // receives the connection failure.
        co_await parts->authLocal->deleteTokenModel();
    } catch (...) {
        deleteError = std::current_exception();
    }
    // If the token cannot be deleted, the app stays where it is and this failure is returned in
    // place of the first one.
    if (deleteError) co_return std::unexpected(parts->converter->convert(deleteError));
    parts->showLoginByEmail();
    co_return std::unexpected(parts->converter->convert(error));
}

}  // namespace

// Not a coroutine itself: it hands on the task of signOut, whose by-value parameter keeps the
// parts alive.
QCoro::Task<Result<void>> ProfileRepositoryImpl::logout() {
    return signOut(m_parts, false);
}

QCoro::Task<Result<void>> ProfileRepositoryImpl::signOutDeletedAccount() {
    return signOut(m_parts, true);
}

QCoro::Task<Result<void>> ProfileRepositoryImpl::delete_() {
    auto parts = m_parts;
    Result<void> deleted = co_await resultOf(parts->converter, parts->remote->delete_());
    // Only the profile in memory is dropped. The token and the preferences stay until
    // signOutDeletedAccount() runs.
    if (deleted) parts->appUser->profile.reset();
    co_return deleted;
}

QCoro::Task<Result<void>> ProfileRepositoryImpl::changeEmail(QString email) {
    auto parts = m_parts;
    Result<void> changed = co_await resultOf(parts->converter, parts->remote->changeEmail(email));
    // `email` was passed on without a move because it is needed again here. With no profile loaded
    // there is nothing to update.
    if (changed && parts->appUser->profile) parts->appUser->profile = parts->appUser->profile->copyWith(email);
    co_return changed;
}

QCoro::Task<Result<void>> ProfileRepositoryImpl::changePassword(ChangePasswordModel model) {
    auto parts = m_parts;
    co_return co_await resultOf(parts->converter, parts->remote->changePassword(std::move(model)));
}
