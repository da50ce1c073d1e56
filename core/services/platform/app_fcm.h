// The push-registration facade over the notification service. With this
// platform's inert notification service it only writes console lines.
#pragma once

#include "core/buses/broadcast.h"
#include "core/services/platform/notification_service.h"

#include <QCoroTask>

#include <functional>
#include <memory>

class FcmRemoteDatasource;
class LoggerService;

class AppFCM {
public:
    using PushHandler = std::function<void(const PushMessage&)>;

    AppFCM(std::shared_ptr<NotificationService> notificationService,
           std::shared_ptr<FcmRemoteDatasource> fcmRemoteDatasource, std::shared_ptr<LoggerService> loggerService);

    // Asks for the permission, gets the token and sends it to the backend.
    // Without a token it stops after a warning line. A failure after the
    // permission step is logged and goes no further.
    QCoro::Task<void> initialize();

    // Follows the two push streams with the handlers (replacing earlier
    // subscriptions), then asks for the push that opened the application.
    QCoro::Task<void> subscribe(PushHandler onForeground, PushHandler onTap);

    // Cancels both subscriptions when they exist.
    void dispose();

    bool isSubscribed() const { return m_foreground.isActive() || m_tap.isActive(); }

private:
    std::shared_ptr<NotificationService> m_notificationService;
    std::shared_ptr<FcmRemoteDatasource> m_fcmRemoteDatasource;
    std::shared_ptr<LoggerService> m_loggerService;
    BusSubscription m_foreground;
    BusSubscription m_tap;
};
