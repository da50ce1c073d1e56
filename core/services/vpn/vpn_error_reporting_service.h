// The report of a connection that failed its validation:
// POST "/v1/client/connection/report" {"platform", "description", "configId"}.
#pragma once

#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>

class AuthHttpService;
class LoggerService;

struct ClientReportModel {
    QString platform;
    QString description;
    QString configId;

    static constexpr const char* kPlatform = "windows";
    static constexpr const char* kTouchTimeout = "timeout from touch request";

    // platform "windows", description "timeout from touch request".
    static ClientReportModel create(QString configId);
    // Exactly "platform", "description", "configId" (lower camel case).
    nlohmann::ordered_json toJson() const;

    bool operator==(const ClientReportModel&) const = default;
};

class VpnReportRemoteDatasource {
public:
    virtual ~VpnReportRemoteDatasource() = default;
    // Completes when the backend accepted the request; raises the client's
    // typed exceptions. The answer is not examined.
    virtual QCoro::Task<void> sendReport(ClientReportModel report) = 0;
};

class VpnReportRemoteDatasourceImpl final : public VpnReportRemoteDatasource {
public:
    static constexpr const char* kPath = "/v1/client/connection/report";

    explicit VpnReportRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http);
    QCoro::Task<void> sendReport(ClientReportModel report) override;

private:
    std::shared_ptr<AuthHttpService> m_http;
};

class VpnErrorReportingService {
public:
    virtual ~VpnErrorReportingService() = default;
    // Completes when the report was sent or its failure was logged; never
    // fails.
    virtual QCoro::Task<void> sendConnectionError(QString configId, QString description) = 0;
};

class VpnErrorReportingServiceImpl final : public VpnErrorReportingService {
public:
    VpnErrorReportingServiceImpl(std::shared_ptr<VpnReportRemoteDatasource> datasource,
                                 std::shared_ptr<LoggerService> logger);
    QCoro::Task<void> sendConnectionError(QString configId, QString description) override;

private:
    std::shared_ptr<VpnReportRemoteDatasource> m_datasource;
    std::shared_ptr<LoggerService> m_logger;
};
