/*
 * Sends the sign-in requests and turns their answers into tokens or exceptions. Login,
 * registration and refresh all pass their answer through one reader, which unwraps the envelope
 * and checks the tokens, while restore checks the envelope alone. The client pointer is copied
 * into each coroutine, so a running request does not depend on the datasource staying alive.
 */
#include "features/auth/data/datasources/auth_remote_datasource.h"

#include "core/services/http/api_response.h"
#include "core/services/http/envelope_refusal.h"

namespace {
// A token that cannot go into a header as it is makes the answer that
// carried it undecodable, like malformed JSON: it is never stored or sent.
TokenModel readTokens(const HttpResponse& response) {
    TokenModel tokens = ApiResponse<TokenModel>::fromJson(response.jsonObject(), &TokenModel::fromJsonModel).getData();
    // Checked before the tokens are returned, so callers can put them into a header without
    // checking again.
    if (!tokens.hasHeaderSafeTokens()) {
        throw TransportException(TransportException::Kind::other, std::nullopt,
                                 QStringLiteral("The answer carries a token that is not a visible-ASCII header value"));
    }
    return tokens;
}
}  // namespace

AuthRemoteDatasourceImpl::AuthRemoteDatasourceImpl(std::shared_ptr<HttpService> httpService)
    : m_http(std::move(httpService)) {}

QCoro::Task<TokenModel> AuthRemoteDatasourceImpl::login(LoginModel model) {
    auto http = m_http;
    RequestOptions options;
    // Selects form encoding for the JSON object built by the model; registration passes no options
    // and goes out as JSON.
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
    // The method returns no data, so without this check a refusal inside a success answer would
    // pass for a completed restore.
    throwIfEnvelopeRefuses(response);
}

QCoro::Task<TokenModel> AuthRemoteDatasourceImpl::refresh(QString refreshToken) {
    auto http = m_http;
    RequestOptions options;
    // The refresh token itself authorizes this call: a token "abc" is sent as "Bearer abc", and
    // the body stays absent.
    options.headers.append({"Authorization", "Bearer " + refreshToken.toUtf8()});
    const HttpResponse response = co_await http->post(QStringLiteral("/v1/auth/refresh"), std::nullopt, options);
    co_return readTokens(response);
}
