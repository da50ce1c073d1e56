// The four sign-in calls, over the unauthenticated client.
#pragma once

#include "core/services/http/http_service.h"
#include "features/auth/data/models/auth_models.h"
#include "features/auth/domain/entities/token_model.h"

#include <QCoroTask>

#include <memory>

class AuthRemoteDatasource {
public:
    virtual ~AuthRemoteDatasource() = default;
    // POST "/v1/auth/login", form-encoded.
    virtual QCoro::Task<TokenModel> login(LoginModel model) = 0;
    // POST "/v1/auth/signUp", JSON.
    virtual QCoro::Task<TokenModel> signUp(SignUpModel model) = 0;
    // POST "/v1/auth/restore" {"email": ...}; no data is read, but a success
    // answer whose envelope holds errors and no data raises ApiException.
    virtual QCoro::Task<void> restore(QString email) = 0;
    // POST "/v1/auth/refresh" without a body, "Authorization: Bearer <refresh token>".
    virtual QCoro::Task<TokenModel> refresh(QString refreshToken) = 0;
};

class AuthRemoteDatasourceImpl final : public AuthRemoteDatasource {
public:
    explicit AuthRemoteDatasourceImpl(std::shared_ptr<HttpService> httpService);
    QCoro::Task<TokenModel> login(LoginModel model) override;
    QCoro::Task<TokenModel> signUp(SignUpModel model) override;
    QCoro::Task<void> restore(QString email) override;
    QCoro::Task<TokenModel> refresh(QString refreshToken) override;

private:
    std::shared_ptr<HttpService> m_http;
};
