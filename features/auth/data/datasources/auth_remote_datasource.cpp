#include "features/auth/data/datasources/auth_remote_datasource.h"

#include "core/services/http/api_response.h"
#include "core/services/http/envelope_refusal.h"

namespace {
TokenModel readTokens(const HttpResponse& response) {
    return ApiResponse<TokenModel>::fromJson(response.jsonObject(), &TokenModel::fromJsonModel).getData();
}
}  // namespace

AuthRemoteDatasourceImpl::AuthRemoteDatasourceImpl(std::shared_ptr<HttpService> httpService)
    : m_http(std::move(httpService)) {}

QCoro::Task<TokenModel> AuthRemoteDatasourceImpl::login(LoginModel model) {
    auto http = m_http;
    RequestOptions options;
    options.contentType = QString::fromLatin1(kFormContentType);
    const HttpResponse response = co_await http->post(QStringLiteral("/v1/auth/login"), model.toJson(), options);
    co_return readTokens(response);
}

QCoro::Task<TokenModel> AuthRemoteDatasourceImpl::signUp(SignUpModel model) {
    auto http = m_http;
    const HttpResponse response = co_await http->post(QStringLiteral("/v1/auth/signUp"), model.toJson());
    co_return readTokens(response);
}

QCoro::Task<void> AuthRemoteDatasourceImpl::restore(QString email) {
    auto http = m_http;
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["email"] = email.toStdString();
    const HttpResponse response = co_await http->post(QStringLiteral("/v1/auth/restore"), body);
    throwIfEnvelopeRefuses(response);
}

QCoro::Task<TokenModel> AuthRemoteDatasourceImpl::refresh(QString refreshToken) {
    auto http = m_http;
    RequestOptions options;
    options.headers.append({"Authorization", "Bearer " + refreshToken.toUtf8()});
    const HttpResponse response = co_await http->post(QStringLiteral("/v1/auth/refresh"), std::nullopt, options);
    co_return readTokens(response);
}
