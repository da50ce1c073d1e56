// The backend check-in: from which country the client is seen.
#pragma once

#include "core/services/http/http_service.h"
#include "core/services/logger/logger_service.h"

#include <QCoroTask>

#include <memory>
#include <optional>

struct TouchInfo {
    QString countryCode;
    static TouchInfo fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const TouchInfo&) const = default;
};

struct TouchInfoResponse {
    std::optional<TouchInfo> locationInfo;
    static TouchInfoResponse fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    bool operator==(const TouchInfoResponse&) const = default;
};

class TouchRemoteDatasource {
public:
    virtual ~TouchRemoteDatasource() = default;
    // GET "/v1/client/connection/touch" with "platform=windows" and
    // "config_id" (the bare key when there is no identifier).
    virtual QCoro::Task<TouchInfoResponse> getTouchInfo(std::optional<QString> configId = std::nullopt) = 0;
};

class TouchRemoteDatasourceImpl final : public TouchRemoteDatasource {
public:
    explicit TouchRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http);
    QCoro::Task<TouchInfoResponse> getTouchInfo(std::optional<QString> configId = std::nullopt) override;

private:
    std::shared_ptr<AuthHttpService> m_http;
};

class TouchService {
public:
    virtual ~TouchService() = default;
    // Checks in without an identifier and updates countryCode(); never raises.
    virtual QCoro::Task<void> init() = 0;
    // Two upper-case letters, or none.
    virtual std::optional<QString> countryCode() const = 0;
};

class TouchServiceImpl final : public TouchService {
public:
    TouchServiceImpl(std::shared_ptr<TouchRemoteDatasource> remote, std::shared_ptr<LoggerService> logger);
    QCoro::Task<void> init() override;
    std::optional<QString> countryCode() const override { return *m_countryCode; }

private:
    std::shared_ptr<TouchRemoteDatasource> m_remote;
    std::shared_ptr<LoggerService> m_logger;
    std::shared_ptr<std::optional<QString>> m_countryCode = std::make_shared<std::optional<QString>>();
};
