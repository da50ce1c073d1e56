// Fetches the remote bootstrap document once per start, decrypts it and
// applies it to AppConfigService. Never raises; failures print one line.
#pragma once

#include "core/services/connectivity/app_config_service.h"
#include "core/services/connectivity/decryption_service.h"

#include <QCoroTask>

#include <memory>

class ConnectivityHostsService {
public:
    explicit ConnectivityHostsService(std::shared_ptr<AppConfigService> appConfigService);
    // For tests: explicit decryption parameters and plain-http permission.
    ConnectivityHostsService(std::shared_ptr<AppConfigService> appConfigService, DecryptionParameters parameters,
                             bool allowPlainHttp);

    // Fetches nothing when the document address itself is not allowed.
    QCoro::Task<void> fetchAndUpdateConfig();

    // The largest document taken in: a handful of addresses, encrypted.
    static constexpr qint64 kMaxDocumentBytes = 256 * 1024;

private:
    std::shared_ptr<AppConfigService> m_appConfigService;
    DecryptionParameters m_parameters;
    bool m_allowPlainHttp;
};
