/*
 * Registers this device for push messages in one coroutine, initialize, and holds the two push
 * subscriptions for as long as they are wanted. The token goes from the notification service to
 * the remote data source, and an error on that path ends at the logger. subscribe and dispose work
 * on the subscriptions alone, so they need no earlier initialize.
 */
#include "core/services/platform/app_fcm.h"

#include "core/services/logger/logger_service.h"
#include "core/services/platform/fcm_remote_datasource.h"
#include "core/utils/error_zone.h"

#include <QDebug>

AppFCM::AppFCM(std::shared_ptr<NotificationService> notificationService,
               std::shared_ptr<FcmRemoteDatasource> fcmRemoteDatasource, std::shared_ptr<LoggerService> loggerService)
    : m_notificationService(std::move(notificationService)),
      m_fcmRemoteDatasource(std::move(fcmRemoteDatasource)),
      m_loggerService(std::move(loggerService)) {}

QCoro::Task<void> AppFCM::initialize() {
    // Copies of the shared pointers live in the coroutine's frame, so the services outlast a
    // suspension even if this object is destroyed meanwhile.
    auto notifications = m_notificationService;
    auto remote = m_fcmRemoteDatasource;
    auto logger = m_loggerService;

    qDebug().noquote() << QStringLiteral("🔔 AppFCM: Requesting push notification permission...");
    // A refusal is logged and the token is requested all the same. This await stands outside the
    // try block, so its error reaches the caller.
    const bool granted = co_await notifications->requestPermission();
    qDebug().noquote() << QStringLiteral("🔔 AppFCM: Permission granted: ") +
                              (granted ? QStringLiteral("true") : QStringLiteral("false"));

    // C++ allows no co_await inside a catch handler, so the exception is kept here and handled
    // after the block.
    std::exception_ptr error;
    try {
        qDebug().noquote() << QStringLiteral("🔔 AppFCM: Getting FCM token...");
        const std::optional<QString> token = co_await notifications->getToken();
        if (!token || token->isEmpty()) {
            qWarning().noquote() << QStringLiteral("⚠️ AppFCM: No FCM token received (token is null or empty)");
            co_return;
        }
        // The token itself is never written to a log.
        qDebug().noquote() << QStringLiteral("🔔 AppFCM: FCM token received");
        qDebug().noquote() << QStringLiteral("🔔 AppFCM: Sending token to backend...");
        co_await remote->sendFirebaseToken(*token);
        qDebug().noquote() << QStringLiteral("✅ AppFCM: Token sent to backend successfully");
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        qDebug().noquote() << QStringLiteral("❌ AppFCM: Firebase ERROR: ") + errorzone::describe(error);
        if (logger) co_await logger->handle(error);
    }
}

QCoro::Task<void> AppFCM::subscribe(PushHandler onForeground, PushHandler onTap) {
    auto notifications = m_notificationService;
    // Both subscriptions are stored before the await below, and no member is touched after it.
    m_foreground = notifications->onMessage().listen(std::move(onForeground));
    m_tap = notifications->onMessageOpenedApp().listen(std::move(onTap));
    // The push that opened the application: none on this platform, and this
    // build does nothing with one.
    co_await notifications->getInitialPush();
}

void AppFCM::dispose() {
    m_foreground.cancel();
    m_tap.cancel();
}
