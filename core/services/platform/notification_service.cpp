#include "core/services/platform/notification_service.h"

#include "core/services/logger/logger_service.h"

QString PushMessage::toString() const {
    return QStringLiteral("PushMessage(%1, %2, %3)").arg(messageId, title, body);
}

namespace NotificationServiceModule {

std::shared_ptr<NotificationService> create(std::shared_ptr<LoggerService> /*logger*/) {
    // This platform has no push service; the logger would serve one that has.
    return std::make_shared<NoNotificationService>();
}

}  // namespace NotificationServiceModule
