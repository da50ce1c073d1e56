/*
 * Brings the module up in the host's window in two stages. start() loads the views and reports at
 * once whether that worked; run() awaits the registrations and ends in mountRootView() or fail(),
 * which announce the outcome by signal. The start-up item owns the root item and the root item
 * owns the App, so deleting the start-up item in the destructor takes the whole tree down. The
 * QPointer members turn null when the host destroys the engine, the window or an item first.
 */
#include "app/app_startup.h"

#include "app/configure_dependencies.h"
#include "core/di/service_registry.h"
#include "core/services/logger/logger_service.h"
#include "core/startup/startup_trace.h"
#include "core/utils/error_zone.h"
#include "features/application/presentation/app.h"
#include "features/application/presentation/app_pages.h"
#include "app/qml_registration.h"

#include <QDebug>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

namespace {

QUrl moduleUrl(const char* name) {
    return QUrl(QStringLiteral("qrc") + AppPages::moduleFolder() + QString::fromLatin1(name));
}

// Both arguments are taken by value, so they stay alive in the coroutine's frame while handle() is
// suspended. The caller drops the task, so a failure has to be caught here.
QCoro::Task<void> logUncaught(std::shared_ptr<LoggerService> logger, std::exception_ptr error) {
    try {
        co_await logger->handle(error);
    } catch (...) {
        qCritical().noquote() << "Logging an uncaught error failed:" << errorzone::describe(std::current_exception());
    }
}

bool reportComponentErrors(QQmlComponent& component, const char* what) {
    if (!component.isError()) return false;
    qCritical().noquote() << "Norvane VPN: the view" << what << "could not be loaded:";
    for (const QQmlError& error : component.errors()) qCritical().noquote() << "  " << error.toString();
    return true;
}

}  // namespace

AppStartup::AppStartup(QQmlEngine* engine, QQuickWindow* window, ServiceRegistry& registry, Configure configure,
                       QObject* parent)
    : QObject(parent),
      m_engine(engine),
      m_window(window),
      m_registry(registry),
      m_configure(configure ? std::move(configure)
                            : Configure([](ServiceRegistry& r) { return configureDependencies(r); })) {}

// dispose() comes first, while the views and the App still exist; deleting the start-up item then
// deletes the mounted tree.
AppStartup::~AppStartup() {
    if (m_app) m_app->dispose();
    // The views go with the start-up that mounted them, while their window
    // still exists: pages that the event loop would delete later (a popped
    // route's loader, a closed drawer's content) otherwise reach a window
    // that is gone.
    delete m_startupItem.data();
    // A null receiver runs the pending deferred deletions of all objects in this thread, not just
    // those of the views.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppStartup::installErrorZone(ServiceRegistry& registry) {
    errorzone::setHandler([&registry](std::exception_ptr error, const QString& context) {
        if (registry.isRegistered<LoggerService>()) {
            // The logger is taken when the error arrives; the process goes on.
            logUncaught(registry.get<LoggerService>(), error);
            return;
        }
        qCritical().noquote() << "Uncaught error" << context << errorzone::describe(error);
    });
}

bool AppStartup::start() {
    installErrorZone(m_registry);
    if (!m_engine || !m_window) return false;
    startuptrace::mark("module entered");
    prepareEngine(m_engine);
    startuptrace::mark("engine prepared");

    QQmlComponent startupComponent(m_engine, moduleUrl("Startup.qml"));
    if (reportComponentErrors(startupComponent, "Startup.qml")) return false;
    QObject* created = startupComponent.create();
    // A root object that is no QQuickItem casts to null and is deleted through `created`; deleting
    // a null `created` does nothing.
    m_startupItem = qobject_cast<QQuickItem*>(created);
    if (!m_startupItem) {
        delete created;
        return false;
    }
    m_startupItem->setParentItem(m_window->contentItem());
    m_startupItem->setParent(m_window->contentItem());
    startuptrace::mark("start-up view created");

    m_rootComponent = new QQmlComponent(m_engine, moduleUrl("App.qml"), this);
    if (reportComponentErrors(*m_rootComponent, "App.qml")) return false;
    startuptrace::mark("root view compiled");

    // run() may reach its first suspension, or even its end, before start() returns, so the
    // signals have to be connected before start() is called.
    errorzone::launch(run(), QStringLiteral("start-up"));
    return true;
}

QCoro::Task<void> AppStartup::run() {
    // The start-up may be destroyed while the registrations are suspended, so members are touched
    // after the await only if `self` is still set.
    QPointer<AppStartup> self(this);
    try {
        co_await m_configure(m_registry);
    } catch (...) {
        if (self) self->fail(std::current_exception());
        co_return;
    }
    if (!self) co_return;
    startuptrace::mark("registrations done");
    startBootstrapRefresh(m_registry);
    qInfo().noquote() << "Norvane VPN: services ready, showing the root view";
    mountRootView();
}

void AppStartup::fail(std::exception_ptr error) {
    m_failed = true;
    const QString text = errorzone::describe(error);
    qCritical().noquote() << "Norvane VPN could not start:" << text;
    if (m_registry.isRegistered<LoggerService>()) errorzone::report(error, QStringLiteral("start-up"));
    if (m_startupItem) m_startupItem->setProperty("failed", true);
    emit startFailed(text);
}

void AppStartup::mountRootView() {
    if (!m_engine || !m_startupItem) return;
    App::BlocProvider blocProvider = [this]() { return appBlocFrom(m_registry); };
    // The App starts as a child of the start-up item, so it still has an owner if creating the
    // root view fails below.
    m_app = new App(App::servicesFrom(m_registry), std::move(blocProvider), m_startupItem);
    QQmlEngine::setObjectOwnership(m_app, QQmlEngine::CppOwnership);

    QObject* created =
        m_rootComponent->createWithInitialProperties({{QStringLiteral("app"), QVariant::fromValue(m_app.data())}});
    m_rootItem = qobject_cast<QQuickItem*>(created);
    if (!m_rootItem) {
        reportComponentErrors(*m_rootComponent, "App.qml");
        delete created;
        fail(std::make_exception_ptr(std::runtime_error("the root view could not be created")));
        return;
    }
    // Without an `appHolder` property this yields null and the start-up item itself becomes the
    // visual parent.
    auto* holder = m_startupItem->property("appHolder").value<QQuickItem*>();
    m_rootItem->setParentItem(holder ? holder : m_startupItem.data());
    m_rootItem->setParent(m_startupItem);
    // The root view's logic goes away with the view (after its bindings).
    m_app->setParent(m_rootItem);

    // The root view's first build reads the state holder.
    m_app->bloc();
    m_app->observeLifecycle(m_window);
    startuptrace::mark("root view mounted");
    if (m_window) {
        QPointer<App> app = m_app;
        // The shared connection lets the lambda disconnect itself after one frame. `this` as the
        // context brings the call to the start-up's thread, as frameSwapped may be emitted from
        // the render thread.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(m_window, &QQuickWindow::frameSwapped, this, [app, connection] {
            disconnect(*connection);
            if (app) app->postFrameCallback();
        });
        // Requests a frame, so that frameSwapped also comes when nothing in the scene changes.
        m_window->update();
    }
    emit running();
}

App* AppStartup::app() const {
    return m_app.data();
}
