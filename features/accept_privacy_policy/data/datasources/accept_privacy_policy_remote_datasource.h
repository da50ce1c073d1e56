// The VPN privacy-policy acceptance call over the authenticated client.
#pragma once

#include "features/accept_privacy_policy/data/models/accept_privacy_policy_response.h"

#include <QCoroTask>

#include <memory>

class AuthHttpService;

class AcceptPrivacyPolicyRemoteDatasource {
public:
    virtual ~AcceptPrivacyPolicyRemoteDatasource() = default;
    // POST "/v1/profile/acceptPolicy" with the three flags true. Catches
    // nothing: the client's exceptions, the envelope's ApiException /
    // UnknownApiException and JsonTypeError pass on.
    virtual QCoro::Task<AcceptPrivacyPolicyResponse> acceptPrivacyPolicy() = 0;
};

class AcceptPrivacyPolicyRemoteDatasourceImpl final : public AcceptPrivacyPolicyRemoteDatasource {
public:
    static constexpr const char* kPath = "/v1/profile/acceptPolicy";

    explicit AcceptPrivacyPolicyRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http);
    QCoro::Task<AcceptPrivacyPolicyResponse> acceptPrivacyPolicy() override;

    // The request body: all three members true, in this order.
    static nlohmann::ordered_json requestBody();

private:
    std::shared_ptr<AuthHttpService> m_http;
};
