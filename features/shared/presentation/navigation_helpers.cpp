/*
 * Pushes pages with typed extras for QML and keeps the reference to the application's root object.
 * The root and its notifier are statics shared by all helper instances, so each instance reports
 * the same root and repeats its change as a signal of its own. The push methods look the router up
 * at each call and return false when none is registered.
 */
#include "features/shared/presentation/navigation_helpers.h"

#include "build_settings.h"
#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "features/application/presentation/app.h"
#include "features/shared/domain/entities/rule_entity.h"
#include "features/shared/domain/web_view_params.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QUrl>

namespace {

QPointer<App>& rootApp() {
    // The QPointer becomes null when the root is destroyed, so readers never get a dangling
    // pointer; only setRoot announces a change.
    static QPointer<App> app;
    return app;
}

// Tells every helper that the root changed.
class RootNotifier : public QObject {
    Q_OBJECT
signals:
    void changed();
};

RootNotifier& notifier() {
    static RootNotifier instance;
    return instance;
}

}  // namespace

QString AppNavigation::legalPageUrl(const QString& path, const QString& base) {
    static const QStringList pages{QStringLiteral("/legal/tos"), QStringLiteral("/legal/privacy"),
                                   QStringLiteral("/legal/bandwidth")};
    // The match is exact, so a path with a query or a trailing slash is turned away too.
    if (!pages.contains(path)) return {};
    QString root = base.isEmpty() ? QString::fromUtf8(buildsettings::kLegalBaseUrl) : base;
    while (root.endsWith(QLatin1Char('/'))) root.chop(1);
    const QUrl url(root + path);
    if (!url.isValid() || url.host().isEmpty()) return {};
    return url.toString();
}

bool AppNavigation::openLegalPage(const QString& path, const QString& title) {
    const QString url = legalPageUrl(path);
    AppRouter* r = router();
    if (url.isEmpty() || !r) return false;
    return r->pushTo(AppRoutes::webview, QVariant::fromValue(WebViewParams{url, title}));
}

bool AppNavigation::openRuleEditor(const QVariant& rule) {
    AppRouter* r = router();
    if (!r) return false;
    // The exact type is required; any other value opens the editor without an extra, as for a new
    // rule.
    if (rule.canConvert<RuleEntity>() && rule.metaType() == QMetaType::fromType<RuleEntity>())
        return r->pushTo(AppRoutes::createRule, rule);
    return r->pushTo(AppRoutes::createRule);
}

bool AppNavigation::pushWithRule(const QString& routeName, const QVariant& rule) {
    AppRouter* r = router();
    if (!r) return false;
    // A value of another type becomes an empty extra, and the route is pushed all the same.
    const QVariant extra = rule.metaType() == QMetaType::fromType<RuleEntity>() ? rule : QVariant();
    return r->pushNamed(routeName, extra);
}

AppNavigation::AppNavigation(QObject* parent) : QObject(parent) {
    connect(&notifier(), &RootNotifier::changed, this, &AppNavigation::rootChanged);
}

void AppNavigation::setRoot(App* app) {
    // Stored before the signal goes out, because bindings read the new root while it is being
    // delivered.
    rootApp() = app;
    emit notifier().changed();
}

App* AppNavigation::currentRoot() {
    return rootApp().data();
}

QObject* AppNavigation::app() const {
    return rootApp().data();
}

BlocBase* AppNavigation::rootBloc() const {
    return rootApp() ? rootApp()->bloc() : nullptr;
}

void AppNavigation::applyLayoutDirection(QQuickItem* contentItem, bool rightToLeft, QObject* context) {
    QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QQmlContext* names = context ? qmlContext(context) : nullptr;
    // The application's direction is already set here; without an item or a context only the
    // mirroring of the item tree is left out.
    if (!contentItem || !names) return;
    QQmlProperty(contentItem, QStringLiteral("LayoutMirroring.enabled"), names).write(rightToLeft);
    // Written as true in both directions, so that the children also follow when mirroring is
    // switched off again.
    QQmlProperty(contentItem, QStringLiteral("LayoutMirroring.childrenInherit"), names).write(true);
}

AppRouter* AppNavigation::router() {
    ServiceRegistry& registry = ServiceRegistry::instance();
    if (!registry.isRegistered<AppRouter>()) return nullptr;
    return registry.get<AppRouter>().get();
}

#include "navigation_helpers.moc"
