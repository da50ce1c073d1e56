/*
 * Runs the authentication operations as free coroutines over a shared block of collaborators. A
 * public method starts the matching steps and wraps their task, so exceptions leave as converted
 * failures. Login and registration fetch tokens, store them with the once-signed-in flag, then
 * request the main screen; refresh stores tokens without the other two effects. The token
 * generation count, shared with the local datasource, decides whether a refresh answer still
 * applies.
 */
#include "features/auth/data/repositories/auth_repository_impl.h"

#include "core/errors/failure_guard.h"
#include "core/utils/join_tasks.h"

// Owned jointly by the repository and its running steps, so the collaborators outlive whichever
// ends first.
struct AuthRepositoryImpl::Parts {
    std::shared_ptr<AuthRemoteDatasource> remote;
    std::shared_ptr<ExceptionToFailureConverter> converter;
    std::shared_ptr<AuthLocalDatasource> local;
    std::shared_ptr<CheckUserAuthLocalDatasource> checkUserAuth;
    std::shared_ptr<AppInnerDatasource> appInner;
};

namespace {

using Parts = std::shared_ptr<AuthRepositoryImpl::Parts>;

// Stores the tokens and the flag together, waits for both, then sends the
// root view to the main screen.
QCoro::Task<void> saveTokenModel(Parts parts, TokenModel token) {
    // Both writes are started before either is awaited, so they can overlap. The token save
    // advances the generation count as it starts, which makes a refresh in flight drop its answer.
    auto tokens = parts->local->saveTokenModel(token);
    auto flag = parts->checkUserAuth->userWasAuthorized();
    auto both = joinTasks(std::move(tokens), std::move(flag));
    co_await std::move(both);
    // Requested after the join, so the main screen does not open while the tokens are still being
    // written. Without an event bus the sign-in still completes.
    if (parts->appInner) parts->appInner->add(AppEvent::switchNavigation(AppRoutes::main));
}

// The operations' steps; each holds the parts until it is done. What they
// raise leaves the repository as the converted failure.
QCoro::Task<TokenModel> loginSteps(Parts parts, LoginEntity entity) {
    TokenModel token = co_await parts->remote->login(LoginModel::fromEntity(entity));
    co_await saveTokenModel(parts, token);
    co_return token;
}

QCoro::Task<TokenModel> signUpSteps(Parts parts, SignUpEntity entity) {
    TokenModel token = co_await parts->remote->signUp(SignUpModel::fromEntity(entity));
    co_await saveTokenModel(parts, token);
    co_return token;
}

QCoro::Task<bool> restoreSteps(Parts parts, QString email) {
    co_await parts->remote->restore(email);
    // Success is the sole value returned; a refusal or transport error arrives as an exception,
    // not as false.
    co_return true;
}

QCoro::Task<TokenModel> refreshSteps(Parts parts) {
    // Read before the first wait, so that a change during the token read is noticed too. For
    // example, with a count of 4 here, a sign-in during the request makes it 5 and the comparison
    // below fails.
    const quint64 generation = parts->local->tokenGeneration();
    const TokenModel stored = co_await parts->local->getTokenModel();
    TokenModel token = co_await parts->remote->refresh(stored.refreshToken);
    if (parts->local->tokenGeneration() != generation) {
        // The tokens were replaced (another sign-in) or deleted while the
        // refresh ran: its answer belongs to the old ones and is dropped.
        TokenModel current = co_await parts->local->getTokenModel();
        // The caller gets the newer sign-in's tokens. If they were deleted instead, the read above
        // throws and the refresh fails.
        co_return current;
    }
    // Goes straight to the datasource and not through the helper above, so a background refresh
    // does not move the user to the main screen. No suspension separates the generation check from
    // this call.
    co_await parts->local->saveTokenModel(token);
    co_return token;
}

QCoro::Task<TokenModel> getTokenModelSteps(Parts parts) {
    co_return co_await parts->local->getTokenModel();
}

QCoro::Task<bool> checkUserWasAuthorizedSteps(Parts parts) {
    co_return co_await parts->checkUserAuth->check();
}

}  // namespace

AuthRepositoryImpl::AuthRepositoryImpl(std::shared_ptr<AuthRemoteDatasource> remote,
                                       std::shared_ptr<ExceptionToFailureConverter> converter,
                                       std::shared_ptr<AuthLocalDatasource> local,
                                       std::shared_ptr<CheckUserAuthLocalDatasource> checkUserAuth,
                                       std::shared_ptr<AppInnerDatasource> appInner)
    : m_parts(std::make_shared<Parts>(Parts{std::move(remote), std::move(converter), std::move(local),
                                            std::move(checkUserAuth), std::move(appInner)})) {}

QCoro::Task<TokenModel> AuthRepositoryImpl::login(LoginEntity entity) {
    // Not a coroutine itself: the steps receive their own copy of the parts pointer and the moved
    // entity, so nothing refers back to this object after the return. The other operations follow
    // the same pattern.
    return raisingFailure(m_parts->converter, loginSteps(m_parts, std::move(entity)));
}

QCoro::Task<TokenModel> AuthRepositoryImpl::signUp(SignUpEntity entity) {
    return raisingFailure(m_parts->converter, signUpSteps(m_parts, std::move(entity)));
}

QCoro::Task<bool> AuthRepositoryImpl::restore(QString email) {
    return raisingFailure(m_parts->converter, restoreSteps(m_parts, std::move(email)));
}

QCoro::Task<TokenModel> AuthRepositoryImpl::refresh() {
    return raisingFailure(m_parts->converter, refreshSteps(m_parts));
}

QCoro::Task<TokenModel> AuthRepositoryImpl::getTokenModel() {
    return raisingFailure(m_parts->converter, getTokenModelSteps(m_parts));
}

QCoro::Task<bool> AuthRepositoryImpl::checkUserWasAuthorized() {
    return raisingFailure(m_parts->converter, checkUserWasAuthorizedSteps(m_parts));
}
