// Deep links: the root view hands each link that the platform delivers to
// this service, which logs it. Nothing else happens with a link.
#pragma once

#include "core/startup/host_plugins.h"

#include <QString>

#include <memory>

class LoggerService;

class AppLinkService {
public:
    AppLinkService(std::shared_ptr<DeepLinkSource> deepLinkSource, std::shared_ptr<LoggerService> loggerService);

    // The source of incoming links (the host's deep-link plug-in), or null.
    QObject* linkSource() const;
    // Writes the INFO line "📱 Deep link received: <link>".
    void handleDeepLink(const QString& link);

private:
    std::shared_ptr<DeepLinkSource> m_deepLinkSource;
    std::shared_ptr<LoggerService> m_loggerService;
};
