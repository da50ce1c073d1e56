// The account calls over the authenticated client.
#pragma once

#include "features/profile/data/models/profile_limits.h"

#include <QCoroTask>

#include <memory>

class AuthHttpService;

class ProfileRemoteDatasource {
public:
    virtual ~ProfileRemoteDatasource() = default;
    // GET "/v1/profile/limits": the envelope's data. Catches nothing: the
    // client's typed exceptions, the envelope's ApiException /
    // UnknownApiException and JsonTypeError for a malformed answer pass on.
    virtual QCoro::Task<ProfileLimits> limits() = 0;
};

class ProfileRemoteDatasourceImpl final : public ProfileRemoteDatasource {
public:
    static constexpr const char* kLimitsPath = "/v1/profile/limits";

    explicit ProfileRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http);
    QCoro::Task<ProfileLimits> limits() override;

private:
    std::shared_ptr<AuthHttpService> m_http;
};
