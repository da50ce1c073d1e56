/*
 * Asks the backend for the client's country and keeps the code for countryCode(). init() calls the
 * data source, which unwraps the envelope into a TouchInfoResponse; init() then checks the code's
 * form and stores it in a shared cell. Failures on the way surface as exceptions and end at the
 * logger.
 */
#include "core/services/connectivity/touch_service.h"

#include "core/services/http/api_response.h"

#include <QRegularExpression>

TouchInfo TouchInfo::fromJson(const nlohmann::ordered_json& json) {
    jsonread::requireObject(json, "location_info");
    return TouchInfo{jsonread::requireString(json, "country_code")};
}

nlohmann::ordered_json TouchInfo::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["country_code"] = countryCode.toStdString();
    return json;
}

TouchInfoResponse TouchInfoResponse::fromJson(const nlohmann::ordered_json& json) {
    jsonread::requireObject(json, "touch data");
    TouchInfoResponse response;
    auto info = json.find("location_info");
    // Absent and null both mean no location; a value of another type still raises.
    if (info != json.end() && !info->is_null()) response.locationInfo = TouchInfo::fromJson(*info);
    return response;
}

nlohmann::ordered_json TouchInfoResponse::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["location_info"] = locationInfo ? locationInfo->toJson() : nlohmann::ordered_json(nullptr);
    return json;
}

TouchRemoteDatasourceImpl::TouchRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http) : m_http(std::move(http)) {}

QCoro::Task<TouchInfoResponse> TouchRemoteDatasourceImpl::getTouchInfo(std::optional<QString> configId) {
    auto http = m_http;
    QList<QueryParam> query;
    query.append(QueryParam{QStringLiteral("platform"), QString::fromLatin1("windows")});
    query.append(QueryParam{QStringLiteral("config_id"), configId});
    const HttpResponse response = co_await http->get(QStringLiteral("/v1/client/connection/touch"), query);
    // getData() throws when the envelope carries no data, so a refusal reaches init() as an
    // exception.
    co_return ApiResponse<TouchInfoResponse>::fromJson(response.jsonObject(), &TouchInfoResponse::fromJson).getData();
}

TouchServiceImpl::TouchServiceImpl(std::shared_ptr<TouchRemoteDatasource> remote, std::shared_ptr<LoggerService> logger)
    : m_remote(std::move(remote)), m_logger(std::move(logger)) {}

QCoro::Task<void> TouchServiceImpl::init() {
    // The coroutine works on its own references, including the cell that countryCode() reads, so
    // it can finish after this object is gone.
    auto remote = m_remote;
    auto logger = m_logger;
    auto code = m_countryCode;
    std::exception_ptr error;
    try {
        const TouchInfoResponse response = co_await remote->getTouchInfo();
        // \A and \z: "$" would also match before a final line break.
        static const QRegularExpression twoLetters(QStringLiteral("\\A[A-Za-z]{2}\\z"));
        std::optional<QString> next;
        // "de" is stored as "DE". A missing location or a code such as "DEU" leaves next empty,
        // which clears the code of an earlier check-in.
        if (response.locationInfo && twoLetters.match(response.locationInfo->countryCode).hasMatch()) {
            next = response.locationInfo->countryCode.toUpper();
        }
        *code = next;
    } catch (...) {
        // co_await is not allowed inside a handler, so the exception is carried out of it. The
        // earlier code stays, since the assignment was skipped.
        error = std::current_exception();
    }
    if (error && logger) co_await logger->handle(error);
}
