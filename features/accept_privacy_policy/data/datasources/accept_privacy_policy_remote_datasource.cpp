/*
 * Sends the acceptance as one POST and unwraps the answer's envelope into a typed response,
 * leaving errors to the caller.
 */
#include "features/accept_privacy_policy/data/datasources/accept_privacy_policy_remote_datasource.h"

#include "core/services/http/api_response.h"
#include "core/services/http/http_service.h"

AcceptPrivacyPolicyRemoteDatasourceImpl::AcceptPrivacyPolicyRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http)
    : m_http(std::move(http)) {}

nlohmann::ordered_json AcceptPrivacyPolicyRemoteDatasourceImpl::requestBody() {
    // The ordered JSON type keeps insertion order, so the order of these assignments is the order
    // on the wire.
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["is_accepted_tos"] = true;
    body["is_accepted_privacy_policy"] = true;
    body["is_accepted_bandwidth_policy"] = true;
    return body;
}

QCoro::Task<AcceptPrivacyPolicyResponse> AcceptPrivacyPolicyRemoteDatasourceImpl::acceptPrivacyPolicy() {
    // This copy keeps the client alive while the request is pending, even if the datasource is
    // destroyed meanwhile.
    auto http = m_http;
    HttpResponse response = co_await http->post(QString::fromLatin1(kPath), requestBody());
    co_return ApiResponse<AcceptPrivacyPolicyResponse>::fromJson(response.jsonObject(),
                                                                 &AcceptPrivacyPolicyResponse::fromJsonModel)
        .getData();
}
