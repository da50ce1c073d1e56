/*
 * Keeps the pending referral in the secure store and answers the attribution calls with log lines.
 * Reading and clearing use the same two keys, and their errors end at the logger. No method here
 * sets m_started, so invites and link requests take the not-initialized path.
 */
#include "core/services/platform/apps_flyer_service.h"

#include "core/services/logger/logger_service.h"
#include "core/services/storage/secure_store.h"
#include "core/utils/join_tasks.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

namespace {

const QString kNotInitialized = QStringLiteral("AppsFlyer not initialized");

// A deletion as a task: an error that the store's call raises at once
// becomes the task's error too.
QCoro::Task<void> removal(std::shared_ptr<SecureStore> store, QString key) {
    // The store and key are parameters by value, so the coroutine's frame keeps both until the
    // deletion ends.
    co_await store->remove(std::move(key));
}

}  // namespace

// An empty clock is replaced by the system clock, so m_clock can be called without a check.
AppsFlyerService::AppsFlyerService(AppsFlyerConfig config, std::shared_ptr<LoggerService> loggerService,
                                   std::shared_ptr<SecureStore> secureStore, Clock clock)
    : m_config(config),
      m_loggerService(std::move(loggerService)),
      m_secureStore(std::move(secureStore)),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); })) {}

QCoro::Task<void> AppsFlyerService::setUserConsent() {
    if (m_loggerService) m_loggerService->log(QStringLiteral("AppsFlyer user consent set to: true"));
    co_return;
}

QCoro::Task<ReferralData> AppsFlyerService::getStoredReferralData() {
    auto store = m_secureStore;
    auto logger = m_loggerService;
    std::exception_ptr error;
    ReferralData data;
    try {
        // The reads run one after the other. If the second fails, the code already read is dropped
        // too, so an error does not yield half a referral; one part alone comes back only when the
        // other key has no value.
        data.referralCode = co_await store->read(QString::fromLatin1(kPendingPromoCodeKey));
        data.referrerId = co_await store->read(QString::fromLatin1(kPendingReferrerIdKey));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        if (logger) co_await logger->handle(error, QStringLiteral("Failed to read stored referral data"));
        co_return ReferralData{};
    }
    if (!data.isEmpty() && logger) logger->log(QStringLiteral("📖 Retrieved stored referral data"));
    co_return data;
}

QCoro::Task<void> AppsFlyerService::clearStoredReferralData() {
    auto store = m_secureStore;
    auto logger = m_loggerService;
    // The two deletions run together; both are awaited to their end.
    auto promoCode = removal(store, QString::fromLatin1(kPendingPromoCodeKey));
    // QCoro tasks start when called, so both deletions are under way before they are joined. These
    // calls stand outside the try block and rely on removal to keep a store error inside its task.
    auto referrerId = removal(store, QString::fromLatin1(kPendingReferrerIdKey));
    auto both = joinTasks(std::move(promoCode), std::move(referrerId));
    std::exception_ptr error;
    try {
        co_await std::move(both);
    } catch (...) {
        error = std::current_exception();
    }
    // One failed deletion is enough to skip the success line, even if the other key is gone.
    if (error) {
        if (logger) co_await logger->handle(error, QStringLiteral("Failed to clear stored referral data"));
        co_return;
    }
    if (logger) logger->log(QStringLiteral("🗑️ Cleared stored referral data"));
}

QCoro::Task<void> AppsFlyerService::trackInviteSent(QString inviteMethod) {
    nlohmann::ordered_json event = nlohmann::ordered_json::object();
    // ordered_json keeps insertion order, and toStdString gives the UTF-8 that the library
    // expects.
    event["invite_method"] = inviteMethod.toStdString();
    event["timestamp"] = m_clock();
    // The event would go to the kit; it is never started here.
    if (!m_started) {
        if (m_loggerService) m_loggerService->log(kNotInitialized);
        co_return;
    }
}

QCoro::Task<QString> AppsFlyerService::generateReferralLink() {
    if (!m_started) {
        if (m_loggerService) m_loggerService->log(kNotInitialized);
        co_return QString();
    }
    co_return QString();
}
