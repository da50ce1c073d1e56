/*
 * Builds the backend address set from JSON or from build values, writes it back to JSON, and
 * judges whether its addresses may be used. Reading checks only the shape of the data; the address
 * rules apply when a caller asks for refusal, which runs addressRefusal on each address and
 * reports the first problem. Callers should therefore ask before adopting a configuration that was
 * read.
 */
#include "core/services/connectivity/app_config.h"

#include "build_settings.h"
#include "core/services/http/json_read.h"

#include <QUrl>

AppConfig AppConfig::fromJson(const nlohmann::ordered_json& json) {
    jsonread::requireObject(json, "AppConfig");
    AppConfig config;
    config.touchEndpoint = jsonread::requireString(json, "touch_endpoint");
    config.apiEndpoints = jsonread::requireStringList(json, "api_endpoints");
    config.connectionConfigUrl = jsonread::requireString(json, "connection_config_url");
    config.endpointStoreKey = jsonread::requireString(json, "endpoint_store_key");
    return config;
}

nlohmann::ordered_json AppConfig::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["touch_endpoint"] = touchEndpoint.toStdString();
    // Set even for an empty list, because fromJson requires the key and would otherwise reject
    // what was written here.
    json["api_endpoints"] = nlohmann::ordered_json::array();
    for (const QString& e : apiEndpoints) json["api_endpoints"].push_back(e.toStdString());
    json["connection_config_url"] = connectionConfigUrl.toStdString();
    json["endpoint_store_key"] = endpointStoreKey.toStdString();
    return json;
}

QStringList AppConfig::splitEndpoints(const QString& text) {
    QStringList out;
    // "a, ,b," gives a and b; an empty text gives an empty list, not a list with one empty entry.
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty()) out << trimmed;
    }
    return out;
}

AppConfig AppConfig::fromBuildValues() {
    AppConfig config;
    config.apiEndpoints = splitEndpoints(QString::fromUtf8(buildsettings::kApiEndpoints));
    config.touchEndpoint = QString::fromUtf8(buildsettings::kTouchEndpoint);
    config.connectionConfigUrl = QString::fromUtf8(buildsettings::kConnectionConfigUrl);
    config.endpointStoreKey = QString::fromUtf8(buildsettings::kEndpointStoreKey);
    return config;
}

std::optional<QString> AppConfig::addressRefusal(const QString& address, bool allowPlainHttp) {
    // Strict mode rejects malformed text instead of repairing it, so the address judged is the
    // address as written.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid()) return QStringLiteral("is not a valid address");
    // A relative text such as "name/page" parses as a valid URL, so the missing host needs its own
    // check.
    if (url.host().isEmpty()) return QStringLiteral("has no host");
    // Credentials in an address would be sent to whoever answers there.
    if (!url.userInfo().isEmpty()) return QStringLiteral("carries a user name or password");
    const QString scheme = url.scheme().toLower();
    // The flag only adds http to the accepted schemes; https passes either way, and ftp passes in
    // neither case.
    if (scheme == QLatin1String("https") || (allowPlainHttp && scheme == QLatin1String("http"))) return std::nullopt;
    return allowPlainHttp ? QStringLiteral("is neither https nor http") : QStringLiteral("is not https");
}

std::optional<QString> AppConfig::refusal(bool allowPlainHttp) const {
    if (apiEndpoints.size() > kMaxApiEndpoints) {
        return QStringLiteral("it names %1 API addresses, more than %2").arg(apiEndpoints.size()).arg(kMaxApiEndpoints);
    }
    for (qsizetype i = 0; i < apiEndpoints.size(); ++i) {
        if (auto why = addressRefusal(apiEndpoints[i], allowPlainHttp)) {
            // Positions count from 1 in the message: index 2 is reported as "API address 3".
            return QStringLiteral("API address %1 %2").arg(i + 1).arg(*why);
        }
    }
    // An empty API list passes the loop above, but an empty document or touch address is refused,
    // since an empty URL is not valid.
    if (auto why = addressRefusal(connectionConfigUrl, allowPlainHttp)) {
        return QStringLiteral("the document address %1").arg(*why);
    }
    if (auto why = addressRefusal(touchEndpoint, allowPlainHttp))
        return QStringLiteral("the touch address %1").arg(*why);
    return std::nullopt;
}
