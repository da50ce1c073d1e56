// Holds the current AppConfig and default endpoint, and keeps both in the
// preferences store (under the store key + "app_config" / "default_endpoint").
#pragma once

#include "core/services/connectivity/app_config.h"
#include "core/services/storage/preferences_store.h"

#include <QCoroTask>

#include <memory>

class AppConfigService {
public:
    virtual ~AppConfigService() = default;
    virtual QCoro::Task<void> initialize() = 0;
    virtual const AppConfig& config() const = 0;
    // The empty text when none is known.
    virtual QString defaultEndpoint() const = 0;
    virtual QCoro::Task<void> updateConfig(AppConfig config) = 0;
    // In memory at once, then written to the preferences.
    virtual QCoro::Task<void> setDefaultEndpoint(QString endpoint) = 0;
};

class AppConfigServiceImpl final : public AppConfigService {
public:
    // `allowPlainHttp`: whether a stored configuration may use http
    // addresses (the build setting by default).
    AppConfigServiceImpl(std::shared_ptr<SharedPreferences> preferences, AppConfig buildConfig, bool allowPlainHttp);
    AppConfigServiceImpl(std::shared_ptr<SharedPreferences> preferences, AppConfig buildConfig);

    QCoro::Task<void> initialize() override;
    const AppConfig& config() const override { return m_config; }
    QString defaultEndpoint() const override { return m_defaultEndpoint; }
    QCoro::Task<void> updateConfig(AppConfig config) override;
    QCoro::Task<void> setDefaultEndpoint(QString endpoint) override;

private:
    std::shared_ptr<SharedPreferences> m_preferences;
    AppConfig m_config;
    QString m_defaultEndpoint;
    bool m_allowPlainHttp;
};
