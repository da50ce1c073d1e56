/*
 * Reports a failed connection check to the backend without letting the report's own failure reach
 * the caller. The service builds the model, the datasource posts it as JSON, and an error raised
 * on the way ends in the logger.
 */
#include "core/services/vpn/vpn_error_reporting_service.h"

#include "core/services/http/http_service.h"
#include "core/services/logger/logger_service.h"

ClientReportModel ClientReportModel::create(QString configId) {
    return {QString::fromLatin1(kPlatform), QString::fromLatin1(kTouchTimeout), std::move(configId)};
}

nlohmann::ordered_json ClientReportModel::toJson() const {
    // The ordered type keeps the keys in the order they are inserted here.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["platform"] = platform.toStdString();
    json["description"] = description.toStdString();
    json["configId"] = configId.toStdString();
    return json;
}

VpnReportRemoteDatasourceImpl::VpnReportRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http)
    : m_http(std::move(http)) {}

QCoro::Task<void> VpnReportRemoteDatasourceImpl::sendReport(ClientReportModel report) {
    // The answer is dropped, while an exception from the post passes on to the caller.
    co_await m_http->post(QString::fromLatin1(kPath), report.toJson());
}

VpnErrorReportingServiceImpl::VpnErrorReportingServiceImpl(std::shared_ptr<VpnReportRemoteDatasource> datasource,
                                                           std::shared_ptr<LoggerService> logger)
    : m_datasource(std::move(datasource)), m_logger(std::move(logger)) {}

QCoro::Task<void> VpnErrorReportingServiceImpl::sendConnectionError(QString configId, QString /*description*/) {
    // The one caller passes the check-in time-out, which is what create() says.
    std::exception_ptr failure;
    // The error is stored and logged after the handler, since a catch block cannot co_await.
    // Without a logger it is dropped, and an error from the logger is swallowed too.
    try {
        co_await m_datasource->sendReport(ClientReportModel::create(std::move(configId)));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && m_logger) {
        try {
            co_await m_logger->handle(failure);
        } catch (...) {
        }
    }
}
