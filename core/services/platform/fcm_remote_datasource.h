// Registers the device's push token with the backend. Never called on this
// platform, which delivers no token.
#pragma once

#include "core/services/http/http_types.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class AuthHttpService;
class DeviceInfo;

class FcmRemoteDatasource {
public:
    virtual ~FcmRemoteDatasource() = default;
    // POST "/v1/profile/device" {"platform": "google", "device_id": token}.
    virtual QCoro::Task<HttpResponse> sendFirebaseToken(QString token) = 0;
};

class FcmRemoteDatasourceImpl final : public FcmRemoteDatasource {
public:
    FcmRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http, std::shared_ptr<DeviceInfo> deviceInfo);
    QCoro::Task<HttpResponse> sendFirebaseToken(QString token) override;

private:
    std::shared_ptr<AuthHttpService> m_http;
    std::shared_ptr<DeviceInfo> m_deviceInfo;
};
