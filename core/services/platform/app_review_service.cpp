/*
 * Opens the store page by checking the configured address and passing it to the URL launcher
 * plug-in. UrlStoreReview raises StoreReviewException at whichever step fails;
 * AppReviewServiceImpl awaits it and turns the failure into a log entry, so its callers see a
 * normal end.
 */
#include "core/services/platform/app_review_service.h"

#include "build_settings.h"
#include "core/services/logger/logger_service.h"
#include "core/startup/host_plugins.h"

#include <QMetaObject>
#include <QUrl>

UrlStoreReview::UrlStoreReview() : UrlStoreReview(QString::fromUtf8(buildsettings::kStoreListingUrl)) {}

UrlStoreReview::UrlStoreReview(QString storeListingUrl) : m_storeListingUrl(std::move(storeListingUrl)) {}

QCoro::Task<void> UrlStoreReview::openStoreListing() {
    if (m_storeListingUrl.isEmpty()) {
        throw StoreReviewException(QStringLiteral("This build has no store page"));
    }
    const QUrl url(m_storeListingUrl, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        throw StoreReviewException(QStringLiteral("The store page address is not a web address"));
    }
    QObject* launcher = hostplugins::find(QString::fromLatin1(hostplugins::urlLauncher));
    if (!launcher) throw StoreReviewException(QStringLiteral("No URL launcher is available"));
    bool launched = false;
    // The launcher is known only as a QObject, so its method is called by name. The direct
    // connection runs it before invokeMethod returns, which is what fills `launched`. A missing
    // method and a refused launch end in the same exception.
    if (!QMetaObject::invokeMethod(launcher, "launch", Qt::DirectConnection, Q_RETURN_ARG(bool, launched),
                                   Q_ARG(QString, m_storeListingUrl)) ||
        !launched) {
        throw StoreReviewException(QStringLiteral("The store page could not be opened"));
    }
    // This makes the function a coroutine, so the exceptions above are raised where the task is
    // awaited.
    co_return;
}

AppReviewServiceImpl::AppReviewServiceImpl(std::shared_ptr<SharedPreferences> preferences,
                                           std::shared_ptr<StoreReview> storeReview,
                                           std::shared_ptr<AppsFlyerService> appsFlyerService,
                                           std::shared_ptr<LoggerService> loggerService)
    : m_preferences(std::move(preferences)),
      m_storeReview(std::move(storeReview)),
      m_appsFlyerService(std::move(appsFlyerService)),
      m_loggerService(std::move(loggerService)) {}

QCoro::Task<void> AppReviewServiceImpl::onVpnConnected() {
    co_return;
}

QCoro::Task<void> AppReviewServiceImpl::onVpnConnectionFailed() {
    m_hadConnectionFailure = true;
    co_return;
}

QCoro::Task<void> AppReviewServiceImpl::openStoreListing() {
    auto storeReview = m_storeReview;
    auto logger = m_loggerService;
    std::exception_ptr error;
    try {
        co_await storeReview->openStoreListing();
    } catch (...) {
        error = std::current_exception();
    }
    // Without a logger the failure is dropped silently.
    if (error && logger) co_await logger->handle(error, QStringLiteral("Failed to open store listing"));
}
