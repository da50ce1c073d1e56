/*
 * Sends referrals to the backend through the remote data source and keeps two stored-referral
 * attempts from overlapping. The first caller of `applyStoredReferralCode` installs a completer
 * and runs `applyStoredReferralCodeOnce`, which reads the store, calls `applyReferralCode` and
 * clears the store; callers that arrive meanwhile wait on that completer. Failures are captured as
 * an exception_ptr and dealt with after the catch block, since C++ allows no co_await inside a
 * handler.
 */
#include "features/referral/data/repositories/referral_service.h"

#include "core/services/logger/logger_service.h"
#include "core/services/platform/apps_flyer_service.h"
#include "features/referral/data/datasources/referral_remote_datasource.h"

namespace {

QString orNone(const std::optional<QString>& value) {
    return value.value_or(QStringLiteral("none"));
}

}  // namespace

ReferralService::ReferralService(std::shared_ptr<AppsFlyerService> appsFlyerService,
                                 std::shared_ptr<LoggerService> loggerService,
                                 std::shared_ptr<ReferralRemoteDatasource> referralRemoteDatasource)
    : m_appsFlyerService(std::move(appsFlyerService)),
      m_loggerService(std::move(loggerService)),
      m_referralRemoteDatasource(std::move(referralRemoteDatasource)) {}

QCoro::Task<bool> ReferralService::applyStoredReferralCode() {
    if (m_applyInFlight) {
        // The waiter keeps its own copy because the member is reset before the result is
        // delivered.
        Completer<bool> running = *m_applyInFlight;
        const bool applied = co_await running.wait();
        co_return applied;
    }
    Completer<bool> flight;
    // Set before the first co_await, so a call that arrives while the attempt is suspended finds
    // it and joins.
    m_applyInFlight = flight;
    std::exception_ptr error;
    try {
        const bool applied = co_await applyStoredReferralCodeOnce();
        // Reset before completing: a waiter that resumes and calls again then starts a new attempt
        // instead of joining the finished one. The failure path below keeps the same order.
        m_applyInFlight.reset();
        flight.complete(applied);
        co_return applied;
    } catch (...) {
        error = std::current_exception();
    }
    m_applyInFlight.reset();
    flight.completeError(error);
    std::rethrow_exception(error);
}

QCoro::Task<bool> ReferralService::applyStoredReferralCodeOnce() {
    auto appsFlyer = m_appsFlyerService;
    auto logger = m_loggerService;
    std::exception_ptr error;
    try {
        const ReferralData data = co_await appsFlyer->getStoredReferralData();
        // With nothing stored, the backend isn't called and the store isn't cleared.
        if (data.isEmpty()) {
            logger->log(QStringLiteral("ℹ️ No stored referral data to apply"));
            co_return false;
        }
        logger->log(QStringLiteral("🔄 Applying stored referral - code: ") + orNone(data.referralCode) +
                    QStringLiteral(", referrer: ") + orNone(data.referrerId));
        // The data source answers with the envelope's data or raises, so an
        // attempt that returns has been applied.
        co_await applyReferralCode(data.referralCode, data.referrerId);
        logger->log(QStringLiteral("✅ Referral applied successfully"));
        co_await appsFlyer->clearStoredReferralData();
        co_return true;
    } catch (...) {
        error = std::current_exception();
    }
    co_await logger->handle(error, QStringLiteral("Failed to apply stored referral code"));
    // Clearing logs its own failure ("Failed to clear stored referral data").
    co_await appsFlyer->clearStoredReferralData();
    // Raised only after logging and clearing, so the caller gets the original error once the
    // stored values have been dealt with.
    std::rethrow_exception(error);
}

// Both optionals are taken by value, so they live in the coroutine frame and can still be logged
// after the backend call has resumed.
QCoro::Task<ApplyReferralCodeResponse> ReferralService::applyReferralCode(std::optional<QString> referralCode,
                                                                          std::optional<QString> referrerId) {
    auto remote = m_referralRemoteDatasource;
    auto logger = m_loggerService;
    std::exception_ptr error;
    try {
        ApplyReferralCodeResponse response = co_await remote->applyReferralCode(referralCode, referrerId);
        logger->log(QStringLiteral("Referral applied - code: ") + orNone(referralCode) +
                    QStringLiteral(", referrer: ") + orNone(referrerId));
        co_return response;
    } catch (...) {
        error = std::current_exception();
    }
    co_await logger->handle(error, QStringLiteral("Failed to apply referral"));
    std::rethrow_exception(error);
}

QCoro::Task<QList<DeferredReward>> ReferralService::getDeferredRewards() {
    auto remote = m_referralRemoteDatasource;
    auto logger = m_loggerService;
    std::exception_ptr error;
    try {
        const GetDeferredRewardsResponse response = co_await remote->getDeferredRewards();
        logger->log(QStringLiteral("Retrieved %1 deferred rewards").arg(response.deferredRewards.size()));
        co_return response.deferredRewards;
    } catch (...) {
        error = std::current_exception();
    }
    co_await logger->handle(error, QStringLiteral("Failed to get deferred rewards"));
    // The error ends here, so to the caller a failed call looks the same as a user without
    // rewards.
    co_return QList<DeferredReward>{};
}
