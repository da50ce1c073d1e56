// Applies a referral that waits in the secure store after a sign-in, and
// reads the rewards of the user's invitations.
#pragma once

#include "features/referral/data/models/referral_models.h"
#include "core/utils/completer.h"

#include <QCoroTask>
#include <QList>

#include <memory>
#include <optional>

class AppsFlyerService;
class LoggerService;
class ReferralRemoteDatasource;

class ReferralService {
public:
    ReferralService(std::shared_ptr<AppsFlyerService> appsFlyerService, std::shared_ptr<LoggerService> loggerService,
                    std::shared_ptr<ReferralRemoteDatasource> referralRemoteDatasource);

    // Applies the stored referral when there is one: true when applied,
    // false when there is none. The stored values are deleted after every
    // attempt; a failure is logged and raised again. Single-flight: a call
    // made while an attempt runs (the login screen and the root state
    // holder's sign-in hook both ask) shares that attempt's outcome instead
    // of applying the same referral a second time.
    QCoro::Task<bool> applyStoredReferralCode();

    // Applies a code and a referrer through the backend; a failure is logged
    // and raised again.
    QCoro::Task<ApplyReferralCodeResponse> applyReferralCode(std::optional<QString> referralCode,
                                                             std::optional<QString> referrerId);

    // The rewards; the empty list when the call fails.
    QCoro::Task<QList<DeferredReward>> getDeferredRewards();

private:
    QCoro::Task<bool> applyStoredReferralCodeOnce();

    std::optional<Completer<bool>> m_applyInFlight;
    std::shared_ptr<AppsFlyerService> m_appsFlyerService;
    std::shared_ptr<LoggerService> m_loggerService;
    std::shared_ptr<ReferralRemoteDatasource> m_referralRemoteDatasource;
};
