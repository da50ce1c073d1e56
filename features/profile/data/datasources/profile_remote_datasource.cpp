/*
 * Turns each account operation into one HTTP call and checks the envelope of the answer. The two
 * reads unwrap its data through ApiResponse; the four writes only ask throwIfEnvelopeRefuses
 * whether it was accepted. The shared client is the only state, and each coroutine copies that
 * pointer into its own frame, so the client outlives the request even if the datasource is
 * destroyed meanwhile.
 */
#include "features/profile/data/datasources/profile_remote_datasource.h"

#include "core/services/http/api_response.h"
#include "core/services/http/envelope_refusal.h"
#include "core/services/http/http_service.h"

ProfileRemoteDatasourceImpl::ProfileRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http)
    : m_http(std::move(http)) {}

QCoro::Task<Profile> ProfileRemoteDatasourceImpl::load() {
    auto http = m_http;
    HttpResponse response = co_await http->get(QString::fromLatin1(kProfilePath));
    co_return ApiResponse<Profile>::fromJson(response.jsonObject(), &Profile::fromJsonModel).getData();
}

QCoro::Task<ProfileLimits> ProfileRemoteDatasourceImpl::limits() {
    auto http = m_http;
    HttpResponse response = co_await http->get(QString::fromLatin1(kLimitsPath));
    co_return ApiResponse<ProfileLimits>::fromJson(response.jsonObject(), &ProfileLimits::fromJsonModel).getData();
}

QCoro::Task<void> ProfileRemoteDatasourceImpl::logout() {
    auto http = m_http;
    HttpResponse response = co_await http->post(QString::fromLatin1(kLogoutPath));
    throwIfEnvelopeRefuses(response);
}

QCoro::Task<void> ProfileRemoteDatasourceImpl::delete_() {
    auto http = m_http;
    // No path is passed here, unlike in the other calls: the target is set on the client's side.
    HttpResponse response = co_await http->delete_();
    throwIfEnvelopeRefuses(response);
}

QCoro::Task<void> ProfileRemoteDatasourceImpl::changeEmail(QString email) {
    auto http = m_http;
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    // toStdString gives UTF-8, the encoding nlohmann expects in its strings.
    body["email"] = email.toStdString();
    HttpResponse response = co_await http->patch(QString::fromLatin1(kEmailPath), std::move(body));
    throwIfEnvelopeRefuses(response);
}

QCoro::Task<void> ProfileRemoteDatasourceImpl::changePassword(ChangePasswordModel model) {
    auto http = m_http;
    HttpResponse response =
        co_await http->patch(QString::fromLatin1(kPasswordPath), profilemodels::changePasswordToJson(model));
    throwIfEnvelopeRefuses(response);
}
