/*
 * Posts the push token as a small JSON object and returns the backend's response unchanged.
 */
#include "core/services/platform/fcm_remote_datasource.h"

#include "core/services/http/http_service.h"
#include "core/services/platform/device_info.h"

FcmRemoteDatasourceImpl::FcmRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http,
                                                 std::shared_ptr<DeviceInfo> deviceInfo)
    : m_http(std::move(http)), m_deviceInfo(std::move(deviceInfo)) {}

QCoro::Task<HttpResponse> FcmRemoteDatasourceImpl::sendFirebaseToken(QString token) {
    // The copy keeps the HTTP service alive until the response arrives, even if this data source
    // is destroyed first.
    auto http = m_http;
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["platform"] = "google";
    body["device_id"] = token.toStdString();
    co_return co_await http->post(QStringLiteral("/v1/profile/device"), body);
}
