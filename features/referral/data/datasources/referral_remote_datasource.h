// The backend's referral calls over the authenticated client. Both
// operations keep no state and catch nothing: client, envelope and JSON
// errors reach the caller unchanged.
#pragma once

#include "features/referral/data/models/referral_models.h"

#include <QCoroTask>

#include <memory>
#include <optional>

class AuthHttpService;

class ReferralRemoteDatasource {
public:
    virtual ~ReferralRemoteDatasource() = default;
    // GET "/v1/referral/deferred_rewards".
    virtual QCoro::Task<GetDeferredRewardsResponse> getDeferredRewards() = 0;
    // POST "/v1/referral/apply" with the keys that have a value.
    virtual QCoro::Task<ApplyReferralCodeResponse> applyReferralCode(std::optional<QString> referralCode,
                                                                     std::optional<QString> referrerUserId) = 0;
};

class ReferralRemoteDatasourceImpl final : public ReferralRemoteDatasource {
public:
    explicit ReferralRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http);

    QCoro::Task<GetDeferredRewardsResponse> getDeferredRewards() override;
    QCoro::Task<ApplyReferralCodeResponse> applyReferralCode(std::optional<QString> referralCode,
                                                             std::optional<QString> referrerUserId) override;

private:
    std::shared_ptr<AuthHttpService> m_http;
};
