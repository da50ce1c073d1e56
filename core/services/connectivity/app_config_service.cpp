/*
 * Chooses the configuration and default endpoint at start and stores later replacements. Build
 * values are the starting point; initialize lets a readable and accepted stored configuration
 * replace them, then picks the endpoint. Later, updateConfig swaps the configuration in memory,
 * saves it and moves the default endpoint to its first API address. Call initialize before relying
 * on defaultEndpoint, which is empty until then.
 */
#include "core/services/connectivity/app_config_service.h"

#include "build_settings.h"
#include "core/services/http/http_client.h"
#include "core/services/http/json_decode.h"

#include <QDebug>

namespace {
const QString kAppConfigSuffix = QStringLiteral("app_config");
const QString kDefaultEndpointSuffix = QStringLiteral("default_endpoint");
}  // namespace

AppConfigServiceImpl::AppConfigServiceImpl(std::shared_ptr<SharedPreferences> preferences, AppConfig buildConfig,
                                           bool allowPlainHttp)
    : m_preferences(std::move(preferences)), m_config(std::move(buildConfig)), m_allowPlainHttp(allowPlainHttp) {}

AppConfigServiceImpl::AppConfigServiceImpl(std::shared_ptr<SharedPreferences> preferences, AppConfig buildConfig)
    : AppConfigServiceImpl(std::move(preferences), std::move(buildConfig), buildsettings::kAllowPlainHttp) {}

QCoro::Task<void> AppConfigServiceImpl::initialize() {
    try {
        if (auto stored = m_preferences->getString(m_config.endpointStoreKey + kAppConfigSuffix)) {
            const std::string text = stored->toStdString();
            const jsonread::DecodeResult decoded = jsonread::decode(text, HttpClient::kMaxJsonDepth);
            if (decoded) {
                AppConfig cached = AppConfig::fromJson(decoded.value);
                // The rules are applied on loading too, because updateConfig saves what it is
                // given without checking it. A refused configuration leaves the build values in
                // use.
                if (const auto why = cached.refusal(m_allowPlainHttp)) {
                    qDebug().noquote() << "AppConfigService: the stored configuration is refused: " + *why;
                } else {
                    m_config = std::move(cached);
                }
            }
        }
    } catch (...) {
        // An unreadable cache leaves the build-time values in place.
    }

    std::optional<QString> endpoint;
    try {
        // The key comes from m_config as it stands after the step above, so a configuration just
        // adopted supplies its own store key.
        endpoint = m_preferences->getString(m_config.endpointStoreKey + kDefaultEndpointSuffix);
    } catch (...) {
    }
    // A stored endpoint takes precedence; the first API address serves only when nothing was
    // stored or the read threw.
    if (endpoint) {
        m_defaultEndpoint = *endpoint;
    } else {
        m_defaultEndpoint = m_config.apiEndpoints.isEmpty() ? QString() : m_config.apiEndpoints.first();
    }
    if (m_defaultEndpoint.isEmpty()) {
        qDebug().noquote() << "AppConfigService: no API endpoint. api_endpoints is absent from the build-time values "
                              "(env/example.json lists the keys)";
    }
    co_return;
}

QCoro::Task<void> AppConfigServiceImpl::updateConfig(AppConfig config) {
    // An equal configuration changes nothing, so a default endpoint set separately survives a
    // repeat of the same document.
    if (config == m_config) co_return;
    // Replaced before the first co_await, so config() already returns the new values while the
    // write is pending.
    m_config = std::move(config);
    co_await m_preferences->setString(m_config.endpointStoreKey + kAppConfigSuffix,
                                      QString::fromStdString(m_config.toJson().dump()));
    // A list of a, b makes a the default; an empty list keeps the previous default.
    if (!m_config.apiEndpoints.isEmpty()) co_await setDefaultEndpoint(m_config.apiEndpoints.first());
}

QCoro::Task<void> AppConfigServiceImpl::setDefaultEndpoint(QString endpoint) {
    m_defaultEndpoint = endpoint;
    co_await m_preferences->setString(m_config.endpointStoreKey + kDefaultEndpointSuffix, endpoint);
}
