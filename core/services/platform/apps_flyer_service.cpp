#include "core/services/platform/apps_flyer_service.h"

#include "core/services/logger/logger_service.h"
#include "core/services/storage/secure_store.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

namespace {

const QString kNotInitialized = QStringLiteral("AppsFlyer not initialized");

// Runs a deletion to its end and gives its error instead of raising it, so
// that two deletions can run together and both be awaited.
struct Outcome {
    std::exception_ptr error;
};

QCoro::Task<Outcome> removeCatching(std::shared_ptr<SecureStore> store, QString key) {
    Outcome outcome;
    try {
        co_await store->remove(std::move(key));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

}  // namespace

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
    auto promoCode = removeCatching(store, QString::fromLatin1(kPendingPromoCodeKey));
    auto referrerId = removeCatching(store, QString::fromLatin1(kPendingReferrerIdKey));
    std::exception_ptr first = (co_await promoCode).error;
    const std::exception_ptr second = (co_await referrerId).error;
    if (!first) first = second;
    if (first) {
        if (logger) co_await logger->handle(first, QStringLiteral("Failed to clear stored referral data"));
        co_return;
    }
    if (logger) logger->log(QStringLiteral("🗑️ Cleared stored referral data"));
}

QCoro::Task<void> AppsFlyerService::trackInviteSent(QString inviteMethod) {
    nlohmann::ordered_json event = nlohmann::ordered_json::object();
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
