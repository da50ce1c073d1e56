#include "features/auth/data/interceptors/auth_interceptor.h"

#include "core/errors/failure.h"
#include "core/utils/error_zone.h"

#include <QDebug>
#include <QTimer>

namespace {

void print(const QString& line) {
    qDebug().noquote() << QStringLiteral("+++ [AuthInterceptor] ") + line;
}

QCoro::Task<void> forward(Completer<bool> from, Completer<std::optional<bool>> to) {
    const bool value = co_await from.wait();
    to.complete(value);
}

// The refresh's result, or none when `limit` runs out first (the refresh
// itself goes on for the other requests that wait for it).
QCoro::Task<std::optional<bool>> waitAtMost(Completer<bool> refresh, std::optional<std::chrono::milliseconds> limit) {
    if (!limit) co_return co_await refresh.wait();
    Completer<std::optional<bool>> first;
    errorzone::launch(forward(refresh, first), QStringLiteral("token refresh wait"));
    QTimer::singleShot(*limit, [first]() mutable { first.complete(std::nullopt); });
    co_return co_await first.wait();
}

}  // namespace

AuthInterceptor::AuthInterceptor(std::shared_ptr<AuthLocalDatasource> local, std::shared_ptr<AuthRepository> repository,
                                 std::shared_ptr<AppInnerDatasource> appInner,
                                 std::shared_ptr<ClientInfoService> clientInfo)
    : m_local(std::move(local)),
      m_repository(std::move(repository)),
      m_appInner(std::move(appInner)),
      m_clientInfo(std::move(clientInfo)) {
    // New tokens (a new sign-in) end a deauthorization of this run.
    connect(m_local.get(), &AuthLocalDatasource::tokenModelSaved, this, [this] { m_deauthorized = false; });
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): in-out request; HttpClient::fetch awaits each hook with a request of its own frame
QCoro::Task<void> AuthInterceptor::onRequest(HttpRequestOptions& options) {
    auto local = m_local;
    auto clientInfo = m_clientInfo;
    try {
        const TokenModel token = co_await local->getTokenModel();
        options.setHeader("Authorization", "Bearer " + token.accessToken.toUtf8());
        options.setHeader("X-Norvane-Client-Version", clientInfo->versionWithBuild().toUtf8());
        options.setHeader("X-Norvane-Client-Fingerprint", clientInfo->fingerprint().toUtf8());
    } catch (...) {
        // Without readable tokens the request goes out without these headers.
    }
}

QCoro::Task<ErrorDecision> AuthInterceptor::onError(HttpClientError error) {
    if (!error.response() || error.response()->statusCode != 401) co_return ErrorDecision::next(std::move(error));
    print(QStringLiteral("401 received for ") + error.request().uri().toString());
    if (error.request().extra.value(QString::fromLatin1(kRetryKey)).toBool() || m_deauthorized) {
        print(QStringLiteral("Already retried or deauthorized, passing through"));
        co_return ErrorDecision::next(std::move(error));
    }

    QPointer<AuthInterceptor> self(this);
    auto local = m_local;
    // A request that went out with tokens that have been replaced since
    // (a refresh finished before its 401 arrived) is repeated with the new
    // tokens without another refresh.
    bool alreadyReplaced = false;
    try {
        const TokenModel stored = co_await local->getTokenModel();
        const auto sent = error.request().header("Authorization");
        alreadyReplaced = sent && *sent != "Bearer " + stored.accessToken.toUtf8();
    } catch (...) {
    }
    if (!self) co_return ErrorDecision::next(std::move(error));
    bool refreshed = alreadyReplaced;
    if (!refreshed) {
        // The refresh counts against the call's overall deadline.
        const auto left = error.request().timeLeft();
        if (left && left->count() <= 0) {
            print(QStringLiteral("The overall deadline has run out, no refresh for this request"));
            co_return ErrorDecision::next(HttpClient::pastDeadlineError(error.request()));
        }
        const std::optional<bool> result = co_await waitAtMost(self->joinRefresh(), left);
        if (!result) {
            print(QStringLiteral("The overall deadline ran out while waiting for the refresh"));
            co_return ErrorDecision::next(HttpClient::pastDeadlineError(error.request()));
        }
        refreshed = *result;
    }
    if (!refreshed) {
        print(QStringLiteral("Refresh failed, passing error through"));
        co_return ErrorDecision::next(std::move(error));
    }
    print(QStringLiteral("Refresh succeeded, retrying request"));

    const TokenModel token = co_await local->getTokenModel();
    HttpRequestOptions repeat = error.request();
    repeat.extra.insert(QString::fromLatin1(kRetryKey), true);
    repeat.setHeader("Authorization", "Bearer " + token.accessToken.toUtf8());
    std::optional<HttpClientError> repeatError;
    try {
        HttpClient plain;
        co_return ErrorDecision::resolve(co_await plain.fetch(repeat));
    } catch (const HttpClientError& e) {
        repeatError = e;
    }
    co_return ErrorDecision::next(std::move(*repeatError));
}

Completer<bool> AuthInterceptor::joinRefresh() {
    if (m_refreshInProgress) {
        print(QStringLiteral("Refresh already in progress, waiting..."));
        return *m_refreshInProgress;
    }
    Completer<bool> handle;
    m_refreshInProgress = handle;
    print(QStringLiteral("Starting token refresh"));
    // Runs to its end whoever still waits for it; it raises nothing.
    errorzone::launch(runRefresh(handle), QStringLiteral("token refresh"));
    return handle;
}

QCoro::Task<void> AuthInterceptor::runRefresh(Completer<bool> handle) {
    QPointer<AuthInterceptor> self(this);
    auto repository = m_repository;
    auto local = m_local;
    const quint64 generation = local->tokenGeneration();
    std::optional<Failure> failure;
    QString otherError;
    bool ok = false;
    try {
        co_await repository->refresh();
        ok = true;
    } catch (const Failure& f) {
        failure = f;
    } catch (...) {
        otherError = errorzone::describe(std::current_exception());
    }

    if (ok) {
        print(QStringLiteral("Token refresh completed successfully"));
    } else {
        bool signOut = true;
        if (failure) {
            switch (failure->cause()) {
            case Failure::Cause::emptySecureStorage:
                // No tokens are stored: nobody to sign out.
                signOut = false;
                break;
            case Failure::Cause::noResponse:
            case Failure::Cause::serverError:
            case Failure::Cause::tooManyRequests:
                // The network or the servers failed, not the tokens: keep
                // them; a later 401 tries again.
                print(QStringLiteral("Refresh failed without an answer from the backend, tokens kept"));
                signOut = false;
                break;
            default:
                if (failure->kind() == Failure::Kind::message) {
                    print(QStringLiteral("Refresh failed: ") + failure->message().value_or(QString()));
                } else {
                    print(QStringLiteral("Refresh failed with Failure"));
                }
            }
        } else {
            print(QStringLiteral("Refresh failed with exception: ") + otherError);
        }
        if (signOut && local->tokenGeneration() != generation) {
            // A rejection of tokens that have since been replaced (a new
            // sign-in) or deleted says nothing about the current ones.
            print(QStringLiteral("Tokens changed during the refresh, not signing out"));
            signOut = false;
        }
        if (signOut && self) co_await self->deauthorize();
    }
    if (self) self->m_refreshInProgress.reset();
    handle.complete(ok);
}

QCoro::Task<void> AuthInterceptor::deauthorize() {
    if (m_deauthorized) co_return;
    m_deauthorized = true;
    print(QStringLiteral("Deauthorizing user"));
    auto local = m_local;
    auto appInner = m_appInner;
    try {
        co_await local->deleteTokenModel();
    } catch (...) {
        // Every later 401 passes through, so the login screen is the only
        // way on, whether or not the dead tokens could be deleted.
        print(QStringLiteral("Cannot delete the stored tokens: ") + errorzone::describe(std::current_exception()));
    }
    if (appInner) appInner->add(AppEvent::switchNavigation(AppRoutes::loginByEmail));
}
