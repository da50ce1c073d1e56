/*
 * Gives out the plug-in object that links come from and logs the links handed back.
 */
#include "core/services/platform/app_link_service.h"

#include "core/services/logger/logger_service.h"

AppLinkService::AppLinkService(std::shared_ptr<DeepLinkSource> deepLinkSource,
                               std::shared_ptr<LoggerService> loggerService)
    : m_deepLinkSource(std::move(deepLinkSource)), m_loggerService(std::move(loggerService)) {}

QObject* AppLinkService::linkSource() const {
    // The result is null when no source was given or when the source holds no plug-in.
    return m_deepLinkSource ? m_deepLinkSource->plugin.data() : nullptr;
}

void AppLinkService::handleDeepLink(const QString& link) {
    if (m_loggerService) m_loggerService->log(QStringLiteral("📱 Deep link received: ") + link);
}
