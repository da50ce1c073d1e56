/*
 * Reads deferred rewards and applies referral codes through the authenticated HTTP service. Both
 * calls await the reply, parse its JSON object as an ApiResponse around the result type and return
 * the data inside; nothing is caught here, so an exception reaches the awaiting caller.
 */
#include "features/referral/data/datasources/referral_remote_datasource.h"

#include "core/services/http/api_response.h"
#include "core/services/http/http_service.h"

ReferralRemoteDatasourceImpl::ReferralRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http)
    : m_http(std::move(http)) {}

QCoro::Task<GetDeferredRewardsResponse> ReferralRemoteDatasourceImpl::getDeferredRewards() {
    // The local copy keeps the service alive if this object is destroyed while the request is
    // pending.
    auto http = m_http;
    const HttpResponse response = co_await http->get(QStringLiteral("/v1/referral/deferred_rewards"));
    co_return ApiResponse<GetDeferredRewardsResponse>::fromJson(response.jsonObject(),
                                                                &GetDeferredRewardsResponse::fromJson)
        .getData();
}

QCoro::Task<ApplyReferralCodeResponse> ReferralRemoteDatasourceImpl::applyReferralCode(
    std::optional<QString> referralCode, std::optional<QString> referrerUserId) {
    auto http = m_http;
    // Both optionals go in as given; nothing here requires either to be set.
    const ApplyReferralCodeRequest request{std::move(referralCode), std::move(referrerUserId)};
    const HttpResponse response = co_await http->post(QStringLiteral("/v1/referral/apply"), request.toJson());
    co_return ApiResponse<ApplyReferralCodeResponse>::fromJson(response.jsonObject(), &ApplyReferralCodeResponse::fromJson)
        .getData();
}
