#include "features/settings/presentation/settings_page_state.h"

#include "core/di/service_registry.h"
#include "core/l10n/language_notifier.h"
#include "core/navigation/app_router.h"
#include "core/services/platform/app_review_service.h"
#include "core/utils/error_zone.h"
#include "features/routing/data/datasources/routing_local_datasource.h"
#include "features/shared/domain/web_view_params.h"
#include "features/shared/presentation/legal_pages.h"
#include "l10n/s.h"

#include <QVariantMap>

namespace {

QVariantMap title(const QString& text) {
    return {{QStringLiteral("kind"), QStringLiteral("title")}, {QStringLiteral("text"), text}};
}
QVariantMap gap() { return {{QStringLiteral("kind"), QStringLiteral("gap")}}; }
QVariantMap row(const QString& text, const char* icon, const QString& action, const QString& badge = {}) {
    return {{QStringLiteral("kind"), QStringLiteral("row")},
            {QStringLiteral("text"), text},
            {QStringLiteral("icon"), QString::fromLatin1(icon)},
            {QStringLiteral("badge"), badge},
            {QStringLiteral("action"), action}};
}

}  // namespace

SettingsPageState::SettingsPageState(QObject* parent) : QObject(parent) {
    ServiceRegistry& registry = ServiceRegistry::instance();
    if (registry.isRegistered<AppRouter>()) m_router = registry.get<AppRouter>();
    if (registry.isRegistered<RoutingLocalDatasource>()) {
        m_routingPage = registry.get<RoutingLocalDatasource>()->routingPage();
    }
    m_reviewService = [] {
        ServiceRegistry& r = ServiceRegistry::instance();
        return r.isRegistered<AppReviewService>() ? r.get<AppReviewService>() : nullptr;
    };
    connect(&l10n::LanguageNotifier::instance(), &l10n::LanguageNotifier::languageChanged, this,
            &SettingsPageState::entriesChanged);
}

SettingsPageState::SettingsPageState(std::shared_ptr<AppRouter> router, AppRoutes routingPage,
                                     std::function<std::shared_ptr<AppReviewService>()> reviewService,
                                     QObject* parent)
    : QObject(parent), m_router(std::move(router)), m_routingPage(routingPage), m_reviewService(std::move(reviewService)) {
    connect(&l10n::LanguageNotifier::instance(), &l10n::LanguageNotifier::languageChanged, this,
            &SettingsPageState::entriesChanged);
}

QVariantList SettingsPageState::entries() const {
    const S& s = S::current();
    return {
        title(s.settingsProfileSection()),
        row(s.changeLanguageTitle(), "assets/svg/language_circle.svg", QStringLiteral("language")),
        row(s.settingsNotifications(), "assets/svg/bell.svg", QStringLiteral("notifications")),
        row(s.settingsSelectServer(), "assets/svg/cloud_download.svg", QStringLiteral("servers")),
        row(s.networkTitle(), "assets/svg/shield.svg", QStringLiteral("network")),
        row(s.routingRoutingTitle(), "assets/svg/share.svg", QStringLiteral("routing"), s.settingsNew()),
        gap(),
        title(s.settingsAboutSection()),
        row(s.settingsPrivacyPolicy(), "assets/svg/document.svg", QStringLiteral("privacy")),
        row(s.settingsTermsOfService(), "assets/svg/document_2.svg", QStringLiteral("terms")),
        row(s.settingsRateUs(), "assets/svg/star.svg", QStringLiteral("rate")),
    };
}

void SettingsPageState::activate(const QString& action) {
    const S& s = S::current();
    if (action == QLatin1String("rate")) {
        if (auto review = m_reviewService ? m_reviewService() : nullptr) {
            errorzone::launch(
                [](std::shared_ptr<AppReviewService> service) -> QCoro::Task<void> {
                    co_await service->openStoreListing();
                }(review),
                QStringLiteral("store listing"));
        }
        return;
    }
    if (!m_router) return;
    if (action == QLatin1String("privacy")) {
        m_router->pushTo(AppRoutes::webview,
                         QVariant::fromValue(WebViewParams{legalpages::privacyPolicy(), s.settingsPrivacyPolicy()}));
    } else if (action == QLatin1String("terms")) {
        m_router->pushTo(AppRoutes::webview,
                         QVariant::fromValue(WebViewParams{legalpages::termsOfService(), s.settingsTermsOfService()}));
    } else if (action == QLatin1String("routing")) {
        m_router->pushTo(m_routingPage);
    } else if (const auto route = approutes::fromRouteName(action)) {
        m_router->pushTo(*route);
    }
}
