// Store attribution. The attribution kit is created and never started on
// this platform; the service keeps the referral that waits for a sign-in
// in the secure store ("pending_promo_code", "pending_referrer_id").
#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class LoggerService;
class SecureStore;

struct AppsFlyerConfig {
    bool enabled = false;
};

// A referral waiting to be applied; the empty value has neither part.
struct ReferralData {
    std::optional<QString> referrerId;
    std::optional<QString> referralCode;

    bool isEmpty() const { return !referrerId && !referralCode; }
    bool operator==(const ReferralData&) const = default;
};

class AppsFlyerService {
public:
    static constexpr const char* kPendingPromoCodeKey = "pending_promo_code";
    static constexpr const char* kPendingReferrerIdKey = "pending_referrer_id";

    using Clock = std::function<qint64()>;  // milliseconds since the Unix epoch

    AppsFlyerService(AppsFlyerConfig config, std::shared_ptr<LoggerService> loggerService,
                     std::shared_ptr<SecureStore> secureStore, Clock clock = {});

    // Logs "AppsFlyer user consent set to: true".
    QCoro::Task<void> setUserConsent();
    // The stored code and referrer; the empty value when a read fails.
    QCoro::Task<ReferralData> getStoredReferralData();
    // Deletes both keys together; a failure is logged, never raised.
    QCoro::Task<void> clearStoredReferralData();
    // The kit is not started: the event is dropped with a log line.
    QCoro::Task<void> trackInviteSent(QString inviteMethod);
    // The kit is not started: the empty text, with a log line.
    QCoro::Task<QString> generateReferralLink();

    bool isStarted() const { return m_started; }

private:
    AppsFlyerConfig m_config;
    std::shared_ptr<LoggerService> m_loggerService;
    std::shared_ptr<SecureStore> m_secureStore;
    Clock m_clock;
    bool m_started = false;
};
