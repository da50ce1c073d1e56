/*
 * Builds the settings list and carries out taps on it. entries creates the titles and rows in the
 * current language, the model exposes them to the page by role, and activate receives a row's
 * action name and turns it into a router push or a store listing request. The action names are
 * thus the contract between the list and activate: a new row needs a name that activate handles or
 * that is a route name.
 */
#include "features/settings/presentation/settings_page_state.h"

#include "core/navigation/app_router.h"
#include "core/services/platform/app_review_service.h"
#include "core/utils/error_zone.h"
#include "features/shared/domain/web_view_params.h"
#include "features/shared/presentation/legal_pages.h"
#include "l10n/s.h"

namespace settingsentries {

namespace {

// Title keys share one key space with the row actions and the gap, so a title must not reuse any
// of those names.
SettingsEntry title(const QString& key, const QString& text) {
    return {key, QStringLiteral("title"), text, {}, {}, {}};
}
// The key is fixed, so a second gap in the list would need a different one to keep keys unique.
SettingsEntry gap() {
    return {QStringLiteral("gap"), QStringLiteral("gap"), {}, {}, {}, {}};
}
// The action doubles as the key, so two rows cannot share an action.
SettingsEntry row(const QString& text, const char* icon, const QString& action, const QString& badge = {}) {
    return {action, QStringLiteral("row"), text, QString::fromLatin1(icon), badge, action};
}

}  // namespace

QList<SettingsEntry> entries() {
    const S& s = S::current();
    return {
        title(QStringLiteral("profile"), s.settingsProfileSection()),
        row(s.changeLanguageTitle(), "assets/svg/language_circle.svg", QStringLiteral("language")),
        row(s.settingsNotifications(), "assets/svg/bell.svg", QStringLiteral("notifications")),
        row(s.settingsSelectServer(), "assets/svg/cloud_download.svg", QStringLiteral("servers")),
        row(s.networkTitle(), "assets/svg/shield.svg", QStringLiteral("network")),
        row(s.routingRoutingTitle(), "assets/svg/share.svg", QStringLiteral("routing"), s.settingsNew()),
        gap(),
        title(QStringLiteral("about"), s.settingsAboutSection()),
        row(s.settingsPrivacyPolicy(), "assets/svg/document.svg", QStringLiteral("privacy")),
        row(s.settingsTermsOfService(), "assets/svg/document_2.svg", QStringLiteral("terms")),
        row(s.settingsRateUs(), "assets/svg/star.svg", QStringLiteral("rate")),
    };
}

}  // namespace settingsentries

QVariant SettingsEntriesModel::data(const QModelIndex& index, int role) const {
    return isRow(index) ? roleOf(m_rows.at(index.row()), role) : QVariant();
}

QVariant SettingsEntriesModel::roleOf(const SettingsEntry& entry, int role) {
    switch (role) {
    case KindRole: return entry.kind;
    case TextRole: return entry.text;
    case IconRole: return entry.icon;
    case BadgeRole: return entry.badge;
    case ActionRole: return entry.action;
    default: return {};
    }
}

QHash<int, QByteArray> SettingsEntriesModel::roleNames() const {
    return {{KindRole, "kind"}, {TextRole, "text"}, {IconRole, "icon"}, {BadgeRole, "badge"}, {ActionRole, "action"}};
}

// Rows are matched by key, and keys do not depend on the language, so an entry keeps its identity
// when its text changes. roleOf is static so that it can be passed as a plain function pointer.
void SettingsEntriesModel::setRows(const QList<SettingsEntry>& next) {
    syncRows(
        m_rows, next, [](const SettingsEntry& entry) { return entry.key; }, &roleOf);
}

// The model is a QObject child of this object and is destroyed with it. It is filled here, so the
// list is complete before the page first reads it.
SettingsPageState::SettingsPageState(std::shared_ptr<AppRouter> router, AppRoutes routingPage,
                                     std::function<std::shared_ptr<AppReviewService>()> reviewService, QObject* parent)
    : BlocBase(parent),
      m_router(std::move(router)),
      m_routingPage(routingPage),
      m_reviewService(std::move(reviewService)),
      m_entries(new SettingsEntriesModel(this)) {
    m_entries->setRows(settingsentries::entries());
}

void SettingsPageState::onLanguageChanged() {
    m_entries->setRows(settingsentries::entries());
}

void SettingsPageState::activate(const QString& action) {
    if (isClosed()) return;
    const S& s = S::current();
    // Handled ahead of the router check because it needs no router. An empty m_reviewService or a
    // null result makes the tap do nothing.
    if (action == QLatin1String("rate")) {
        if (auto review = m_reviewService ? m_reviewService() : nullptr) {
            // The service is a parameter and not a capture: parameters live in the coroutine
            // frame, whereas captures would vanish with the temporary lambda while the call is
            // still suspended.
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
        // Opens the page given at construction, so this test must stay ahead of the name lookup
        // below, which knows nothing of m_routingPage.
        m_router->pushTo(m_routingPage);
    } else if (const auto route = approutes::fromRouteName(action)) {
        // The other rows use route names as their actions; a name that matches no route is
        // ignored.
        m_router->pushTo(*route);
    }
}
