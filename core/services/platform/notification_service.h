// Push messaging. This platform has no push service: the notification
// service grants no permission, delivers no token and no push.
#pragma once

#include "core/buses/broadcast.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class LoggerService;

// One push message.
struct PushMessage {
    QString messageId;
    QString title;
    QString body;

    bool operator==(const PushMessage&) const = default;
    // Debug form, e.g. "PushMessage(id, title, body)".
    QString toString() const;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual QCoro::Task<bool> requestPermission() = 0;
    virtual QCoro::Task<std::optional<QString>> getToken() = 0;
    // The push that opened the application, or none.
    virtual QCoro::Task<std::optional<PushMessage>> getInitialPush() = 0;
    // Pushes that arrive while the application is in front.
    virtual Broadcast<PushMessage>& onMessage() = 0;
    // Pushes that the user tapped.
    virtual Broadcast<PushMessage>& onMessageOpenedApp() = 0;
};

// No permission, no token, no initial push; the two streams stay empty.
class NoNotificationService final : public NotificationService {
public:
    QCoro::Task<bool> requestPermission() override { co_return false; }
    QCoro::Task<std::optional<QString>> getToken() override { co_return std::nullopt; }
    QCoro::Task<std::optional<PushMessage>> getInitialPush() override { co_return std::nullopt; }
    Broadcast<PushMessage>& onMessage() override { return m_received; }
    Broadcast<PushMessage>& onMessageOpenedApp() override { return m_tapped; }

private:
    Broadcast<PushMessage> m_received;
    Broadcast<PushMessage> m_tapped;
};

// Chooses the notification service of this platform.
namespace NotificationServiceModule {
std::shared_ptr<NotificationService> create(std::shared_ptr<LoggerService> logger);
}
