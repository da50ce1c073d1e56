// The account calls over the authenticated client.
#pragma once

#include "features/profile/data/models/profile.h"
#include "features/profile/data/models/profile_limits.h"

#include <QCoroTask>

#include <memory>

class AuthHttpService;

// None of the calls catches anything: the client's typed exceptions, the
// envelope's ApiException / UnknownApiException and JsonTypeError for a
// malformed answer pass on.
class ProfileRemoteDatasource {
public:
    virtual ~ProfileRemoteDatasource() = default;
    // GET "/v1/profile": the envelope's data.
    virtual QCoro::Task<Profile> load() = 0;
    // GET "/v1/profile/limits": the envelope's data.
    virtual QCoro::Task<ProfileLimits> limits() = 0;
    // The calls below read no data; a success answer whose envelope holds
    // errors and no data raises the first error as ApiException.
    // POST "/v1/auth/logout" without a body.
    virtual QCoro::Task<void> logout() = 0;
    // DELETE "/v1/profile".
    virtual QCoro::Task<void> delete_() = 0;
    // PATCH "/v1/profile/settings/email" with {"email": address}.
    virtual QCoro::Task<void> changeEmail(QString email) = 0;
    // PATCH "/v1/profile/settings/password" with the model.
    virtual QCoro::Task<void> changePassword(ChangePasswordModel model) = 0;
};

class ProfileRemoteDatasourceImpl final : public ProfileRemoteDatasource {
public:
    static constexpr const char* kProfilePath = "/v1/profile";
    static constexpr const char* kLimitsPath = "/v1/profile/limits";
    static constexpr const char* kLogoutPath = "/v1/auth/logout";
    static constexpr const char* kEmailPath = "/v1/profile/settings/email";
    static constexpr const char* kPasswordPath = "/v1/profile/settings/password";

    explicit ProfileRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http);
    QCoro::Task<Profile> load() override;
    QCoro::Task<ProfileLimits> limits() override;
    QCoro::Task<void> logout() override;
    QCoro::Task<void> delete_() override;
    QCoro::Task<void> changeEmail(QString email) override;
    QCoro::Task<void> changePassword(ChangePasswordModel model) override;

private:
    std::shared_ptr<AuthHttpService> m_http;
};
