// The store page of the application, and the review hooks of the main
// screen. The store-review object opens the store page through the host's
// URL-launching plug-in (which on Windows starts the browser without the
// host's administrator rights).
#pragma once

#include "core/errors/exceptions.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class AppsFlyerService;
class LoggerService;
class SharedPreferences;

// The store page could not be opened.
class StoreReviewException : public BaseAppException {
public:
    using BaseAppException::BaseAppException;
};

// The platform's store-review object.
class StoreReview {
public:
    virtual ~StoreReview() = default;
    // Opens the application's page in the store; raises StoreReviewException
    // when it cannot.
    virtual QCoro::Task<void> openStoreListing() = 0;
};

// Opens the build's store page address ("store_listing_url") with the
// "url_launcher" plug-in. Only http and https addresses with a host are
// opened; an empty address means the build has no store page.
class UrlStoreReview final : public StoreReview {
public:
    UrlStoreReview();
    explicit UrlStoreReview(QString storeListingUrl);
    QCoro::Task<void> openStoreListing() override;

    const QString& storeListingUrl() const { return m_storeListingUrl; }

private:
    QString m_storeListingUrl;
};

class AppReviewService {
public:
    virtual ~AppReviewService() = default;
    virtual QCoro::Task<void> onVpnConnected() = 0;
    virtual QCoro::Task<void> onVpnConnectionFailed() = 0;
    // A failure is logged ("Failed to open store listing") and absorbed.
    virtual QCoro::Task<void> openStoreListing() = 0;
};

class AppReviewServiceImpl final : public AppReviewService {
public:
    AppReviewServiceImpl(std::shared_ptr<SharedPreferences> preferences, std::shared_ptr<StoreReview> storeReview,
                         std::shared_ptr<AppsFlyerService> appsFlyerService,
                         std::shared_ptr<LoggerService> loggerService);

    // Does nothing.
    QCoro::Task<void> onVpnConnected() override;
    // Notes the failed connection; nothing reads the note on this platform.
    QCoro::Task<void> onVpnConnectionFailed() override;
    QCoro::Task<void> openStoreListing() override;

    bool hadConnectionFailure() const { return m_hadConnectionFailure; }

private:
    std::shared_ptr<SharedPreferences> m_preferences;
    std::shared_ptr<StoreReview> m_storeReview;
    std::shared_ptr<AppsFlyerService> m_appsFlyerService;
    std::shared_ptr<LoggerService> m_loggerService;
    bool m_hadConnectionFailure = false;
    bool m_reviewRequested = false;
};
