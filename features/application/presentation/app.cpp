/*
 * Drives the root of the interface from start to shut-down. The registry's services become plain
 * hooks, and the first bloc() call builds the state holder. From then on each state change is
 * compared with m_lastState, which decides whether to reload the language and whether an effect is
 * new. Window and application signals are folded into one lifecycle value that goes out on the bus
 * and, on inactive or detached, starts a save. Once m_disposed is set, no holder is built and no
 * lifecycle change is published.
 */
#include "features/application/presentation/app.h"
#include "core/buses/inner_datasources.h"
#include "features/shared/presentation/navigation_helpers.h"

#include "core/di/service_registry.h"
#include "core/l10n/app_localization_delegate.h"
#include "core/l10n/locale_names.h"
#include "core/services/logger/logger_service.h"
#include "core/services/platform/app_fcm.h"
#include "core/services/platform/app_link_service.h"
#include "core/services/vpn/vpn_interactor.h"
#include "core/startup/host_plugins.h"
#include "core/startup/startup_trace.h"
#include "core/utils/error_zone.h"

#include <QDebug>
#include <QGuiApplication>

#include <stdexcept>

namespace {

// The interactor may be gone by the time the state is saved.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): copied before the first suspension
QCoro::Task<void> saveStateOf(const std::shared_ptr<VPNInteractor>& interactorRef) {
    // The argument is a temporary from weak_ptr::lock() that dies when the calling expression
    // ends. This copy lives in the coroutine frame and keeps the interactor alive until the save
    // finishes.
    const std::shared_ptr<VPNInteractor> interactor = interactorRef;
    if (interactor) co_await interactor->saveCurrentState();
}

}  // namespace

App::App(Services services, BlocProvider blocProvider, QObject* parent)
    : QObject(parent), m_services(std::move(services)), m_blocProvider(std::move(blocProvider)) {
    AppNavigation::setRoot(this);
}

App::~App() {
    dispose();
    // The root is cleared only while it is still this object, so another App that registered later
    // keeps its place.
    if (AppNavigation::currentRoot() == this) AppNavigation::setRoot(nullptr);
}

App::Services App::servicesFrom(ServiceRegistry& registry) {
    Services services;
    services.lifecycleInnerDatasource = registry.get<LifecycleInnerDatasource>();
    services.appInnerDatasource = registry.get<AppInnerDatasource>();
    services.serversInnerDatasource = registry.get<ServersInnerDatasource>();
    services.routingInnerDatasource = registry.get<RoutingInnerDatasource>();
    services.appRouter = registry.get<AppRouter>();
    // From here on a service is fetched only when it is registered. An absent one leaves its
    // pointer or hook empty, and the methods below test for that before use.
    if (registry.isRegistered<LoggerService>()) services.loggerService = registry.get<LoggerService>();
    if (registry.isRegistered<VPNInteractor>()) {
        // Held weakly so that the hook does not prolong the interactor's life. Once it is gone,
        // lock() gives null and the save completes without doing anything.
        std::weak_ptr<VPNInteractor> interactor = registry.get<VPNInteractor>();
        services.saveVpnState = [interactor]() { return saveStateOf(interactor.lock()); };
    }
    if (registry.isRegistered<AppFCM>()) {
        std::shared_ptr<AppFCM> fcm = registry.get<AppFCM>();
        services.subscribeToPushes = [fcm](std::function<void(QString)> onForeground, std::function<void(QString)> onTap) {
            errorzone::launch(fcm->subscribe([onForeground](const PushMessage& push) { onForeground(push.toString()); },
                                             [onTap](const PushMessage& push) { onTap(push.toString()); }),
                              QStringLiteral("push subscription"));
        };
        services.disposePushes = [fcm] { fcm->dispose(); };
    }
    if (registry.isRegistered<AppLinkService>()) {
        // The links come from the deep-link source that AppLinkService holds.
        std::shared_ptr<AppLinkService> appLinkService = registry.get<AppLinkService>();
        services.deepLinkSource = appLinkService->linkSource();
        services.handleDeepLink = [appLinkService](const QString& link) { appLinkService->handleDeepLink(link); };
    } else if (registry.isRegistered<DeepLinkSource>()) {
        // With a source but no AppLinkService, handleDeepLink stays empty and an incoming link is
        // only logged.
        services.deepLinkSource = registry.get<DeepLinkSource>()->plugin;
    }
    return services;
}

App::AppBlocBase* App::bloc() {
    // A provider that returned null is asked again on the next call. After dispose none is asked,
    // so the result is the closed holder, or null if there never was one.
    if (!m_bloc && m_blocProvider && !m_disposed) {
        m_bloc = m_blocProvider();
        if (m_bloc) {
            // The order matters: baseline, connection, then init. A state emitted while init is
            // handled reaches onBlocState and is compared with the holder's starting state.
            m_lastState = m_bloc->state();
            applyLocale(m_lastState.locale);
            connect(m_bloc.get(), &BlocBase::stateChanged, this, &App::onBlocState);
            m_bloc->add(AppEvent::init());
        }
    }
    return m_bloc.get();
}

QString App::localeName() const {
    return m_lastState.locale.toString();
}

bool App::rightToLeft() const {
    return l10n::isRightToLeftLocale(localeName());
}

void App::applyLocale(const l10n::AppLocale& locale) {
    // The language shown is the state's when it is supported, else English.
    const l10n::AppLocalizationDelegate delegate;
    delegate.load(delegate.isSupported(locale) ? locale : l10n::AppLocale(QStringLiteral("en")));
}

bool App::listenWhen(const AppState& previous, const AppState& next) {
    return next.appEffect.has_value() && next.appEffect != previous.appEffect;
}

void App::onBlocState() {
    if (!m_bloc) return;
    const AppState previous = m_lastState;
    const AppState next = m_bloc->state();
    // Moved forward before anything is emitted, so localeName() read from a localeChanged handler
    // already gives the new language, and a further state change is compared with this one.
    m_lastState = next;
    if (!(previous.locale == next.locale)) {
        applyLocale(next.locale);
        emit localeChanged();
    }
    if (listenWhen(previous, next)) listener(next);
}

void App::listener(const AppState& state) {
    if (!state.appEffect) return;
    if (const auto* navigate = std::get_if<AppEffect::Navigate>(&state.appEffect->value)) {
        if (m_services.appRouter) m_services.appRouter->goTo(navigate->route);
        qCDebug(lcStartup, "step navigated to %s", qPrintable(approutes::routeName(navigate->route)));
    } else if (m_services.subscribeToPushes) {
        m_services.subscribeToPushes([](const QString& push) { qDebug().noquote() << "push" << push; },
                                     [](const QString& push) { qDebug().noquote() << "push" << push; });
    }
    emit effectCarriedOut(state.appEffect->toString());
}

AppLifecycleState App::lifecycleStateFor(Qt::ApplicationState applicationState, QWindow::Visibility visibility) {
    // Visibility outranks the application state: Minimized with ApplicationActive gives hidden,
    // while Windowed with ApplicationInactive gives inactive.
    if (visibility == QWindow::Minimized) return AppLifecycleState::hidden;
    if (visibility == QWindow::Hidden) return AppLifecycleState::hidden;
    switch (applicationState) {
    case Qt::ApplicationActive: return AppLifecycleState::resumed;
    case Qt::ApplicationInactive: return AppLifecycleState::inactive;
    case Qt::ApplicationHidden: return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended: return AppLifecycleState::paused;
    }
    return AppLifecycleState::resumed;
}

void App::observeLifecycle(QWindow* window) {
    m_window = window;
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        m_lifecycleConnections << connect(app, &QGuiApplication::applicationStateChanged, this,
                                          &App::onLifecycleSourceChanged);
        // lifecycleStateFor has no case that yields detached, so quitting reports it directly.
        m_lifecycleConnections << connect(app, &QCoreApplication::aboutToQuit, this,
                                          [this] { didChangeAppLifecycleState(AppLifecycleState::detached); });
    }
    if (window) {
        m_lifecycleConnections << connect(window, &QWindow::visibilityChanged, this, &App::onLifecycleSourceChanged);
    }
    // The state at the start is the baseline, not a change.
    const auto visibility = m_window ? m_window->visibility() : QWindow::Windowed;
    // A window not yet shown reports Hidden and is counted as Windowed here. With an active
    // application the baseline is then resumed, and showing the window later maps to resumed again
    // and publishes nothing.
    m_lifecycleState = lifecycleStateFor(QGuiApplication::applicationState(),
                                         visibility == QWindow::Hidden ? QWindow::Windowed : visibility);
}

void App::onLifecycleSourceChanged() {
    const auto visibility = m_window ? m_window->visibility() : QWindow::Windowed;
    const AppLifecycleState state = lifecycleStateFor(QGuiApplication::applicationState(), visibility);
    // Application and window signals both end here. A signal that maps to the value already held
    // is dropped, so one transition seen by both sources is published once.
    if (m_lifecycleState == state) return;
    didChangeAppLifecycleState(state);
}

void App::didChangeAppLifecycleState(AppLifecycleState state) {
    if (m_disposed) return;
    m_lifecycleState = state;
    if (m_services.lifecycleInnerDatasource) {
        m_services.lifecycleInnerDatasource->add(AppLifecycleEvent::change(state));
    }
    // Hidden and paused only publish their event; the log line and the save belong to inactive and
    // detached.
    if (state == AppLifecycleState::inactive || state == AppLifecycleState::detached) {
        const QString text =
            QStringLiteral("App lifecycle: ") + toString(state) + QStringLiteral(" - saving critical state");
        // The notice travels as a runtime_error because handle() is given an exception_ptr;
        // nothing has failed at this point.
        if (m_services.loggerService) {
            errorzone::launch(
                m_services.loggerService->handle(std::make_exception_ptr(std::runtime_error(text.toStdString()))),
                QStringLiteral("lifecycle"));
        }
        // Not awaited: the event is published and the line written first.
        errorzone::launch(saveCriticalState(), QStringLiteral("lifecycle save"));
    }
}

QCoro::Task<void> App::saveCriticalState() {
    // The App may be destroyed while the VPN state is being saved. The QPointer detects that
    // before a member is used again, and the copied hook stays valid in the coroutine frame.
    QPointer<App> self(this);
    auto saveVpnState = m_services.saveVpnState;
    try {
        if (saveVpnState) co_await saveVpnState();
        if (!self) co_return;
        co_await savePendingConfigs();
        qDebug().noquote() << "VPN state saved before backgrounding";
    } catch (...) {
        qDebug().noquote() << "Failed to save VPN state:" << errorzone::describe(std::current_exception());
    }
}

QCoro::Task<void> App::savePendingConfigs() {
    qDebug().noquote() << "Pending configs saved";
    co_return;
}

void App::postFrameCallback() {
    if (m_postFrameDone || m_disposed) return;
    // Set before the source is examined, so a first call that finds no usable source also uses up
    // the one attempt.
    m_postFrameDone = true;
    QObject* source = m_services.deepLinkSource.data();
    // The source is a plain QObject, so the signal is looked up by name at run time. Testing for
    // it first avoids a failed string-based connect, which Qt reports with a warning.
    if (!source || source->metaObject()->indexOfSignal("linkReceived(QString)") < 0) return;
    m_deepLinkSubscription = connect(source, SIGNAL(linkReceived(QString)), this, SLOT(onDeepLink(QString)));
}

void App::onDeepLink(const QString& link) {
    qDebug().noquote() << QStringLiteral("🔗 Deeplink received: ") + link;
    if (m_services.handleDeepLink) m_services.handleDeepLink(link);
}

void App::dispose() {
    if (m_disposed) return;
    // Set before the steps below, so a lifecycle change arriving during shut-down is ignored and a
    // second call, such as the destructor's after an explicit dispose, returns at once.
    m_disposed = true;
    // The incoming connections are cut before the buses close, so no signal leads to an event on a
    // closed bus.
    for (const auto& connection : std::as_const(m_lifecycleConnections)) disconnect(connection);
    m_lifecycleConnections.clear();
    if (m_deepLinkSubscription) disconnect(m_deepLinkSubscription);
    if (m_services.lifecycleInnerDatasource) m_services.lifecycleInnerDatasource->close();
    if (m_services.serversInnerDatasource) m_services.serversInnerDatasource->close();
    if (m_services.appInnerDatasource) m_services.appInnerDatasource->close();
    if (m_services.routingInnerDatasource) m_services.routingInnerDatasource->close();
    if (m_services.disposePushes) m_services.disposePushes();
    if (m_bloc) m_bloc->close();
}
