// The backend's addresses: built into the application and replaceable by
// the remote bootstrap document.
#pragma once

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

struct AppConfig {
    QString touchEndpoint;
    QStringList apiEndpoints;
    QString connectionConfigUrl;
    QString endpointStoreKey;

    // The four keys are required; a wrong type raises JsonTypeError.
    static AppConfig fromJson(const nlohmann::ordered_json& json);
    // "touch_endpoint", "api_endpoints", "connection_config_url", "endpoint_store_key".
    nlohmann::ordered_json toJson() const;

    // From build_settings.h.
    static AppConfig fromBuildValues();
    // A comma-separated list: each piece trimmed, empty pieces dropped.
    static QStringList splitEndpoints(const QString& text);

    // Whether every address (API addresses, document address, touch address)
    // passes isAllowedAddress, and there are at most kMaxApiEndpoints API
    // addresses.
    bool hasAllowedAddresses(bool allowPlainHttp) const { return !refusal(allowPlainHttp); }
    // What makes the configuration unusable, for the log ("API address 3
    // carries a user name or password", "more than 32 API addresses"); none
    // when hasAllowedAddresses. The addresses themselves are not repeated:
    // one may carry a password.
    std::optional<QString> refusal(bool allowPlainHttp) const;
    // An https address (or http when `allowPlainHttp`) with a host and
    // without user name or password.
    static bool isAllowedAddress(const QString& address, bool allowPlainHttp) {
        return !addressRefusal(address, allowPlainHttp);
    }
    // Why an address is not allowed ("is not https", "has no host",
    // "carries a user name or password"); none when it is.
    static std::optional<QString> addressRefusal(const QString& address, bool allowPlainHttp);

    static constexpr qsizetype kMaxApiEndpoints = 32;

    bool operator==(const AppConfig&) const = default;
};
