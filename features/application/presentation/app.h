// The root view's logic: it owns the root state holder (made on first read,
// `AppEvent.init` added at once), carries out the state's effects (navigate
// with a go, subscribe to pushes), publishes every lifecycle change on
// `LifecycleInnerDatasource`, saves the VPN state on inactive and detached,
// logs incoming deep links after the first frame, and at shut-down closes the
// four event buses. `App.qml` shows it.
#pragma once

#include "core/buses/inner_datasources.h"
#include "core/navigation/app_router.h"
#include "features/application/presentation/bloc/app_state.h"
#include "features/shared/presentation/bloc/bloc.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QWindow>

#include <functional>
#include <memory>

class LoggerService;
class ServiceRegistry;

class App : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AppRoot)
    QML_UNCREATABLE("made by the start-up")
    Q_PROPERTY(AppRouter* router READ router CONSTANT)
    Q_PROPERTY(QString localeName READ localeName NOTIFY localeChanged)
    Q_PROPERTY(bool rightToLeft READ rightToLeft NOTIFY localeChanged)
    Q_PROPERTY(QString title READ title CONSTANT)

public:
    using AppBlocBase = Bloc<AppEvent, AppState>;

    // What the root view takes from the registry. The hooks are empty where
    // the service behind them is not part of the module.
    struct Services {
        std::shared_ptr<LifecycleInnerDatasource> lifecycleInnerDatasource;
        std::shared_ptr<ServersInnerDatasource> serversInnerDatasource;
        std::shared_ptr<AppInnerDatasource> appInnerDatasource;
        std::shared_ptr<RoutingInnerDatasource> routingInnerDatasource;
        std::shared_ptr<AppRouter> appRouter;
        std::shared_ptr<LoggerService> loggerService;
        // AppFCM.subscribe with the two push handlers, and AppFCM.dispose.
        std::function<void(std::function<void(QString)> onForeground, std::function<void(QString)> onTap)> subscribeToPushes;
        std::function<void()> disposePushes;
        // VPNInteractor.saveCurrentState.
        std::function<QCoro::Task<void>()> saveVpnState;
        // The deep-link source (an object with a `linkReceived(QString)`
        // signal) and AppLinkService's handler.
        QPointer<QObject> deepLinkSource;
        std::function<void(const QString&)> handleDeepLink;
    };
    using BlocProvider = std::function<std::shared_ptr<AppBlocBase>()>;

    App(Services services, BlocProvider blocProvider, QObject* parent = nullptr);
    ~App() override;

    // The registry's services, in the order the root view takes them.
    static Services servicesFrom(ServiceRegistry& registry);

    // The root state holder; made (and `AppEvent.init` added) on first read.
    AppBlocBase* bloc();
    AppRouter* router() const { return m_services.appRouter.get(); }
    QString localeName() const;
    bool rightToLeft() const;
    static QString title() { return QStringLiteral("Norvane VPN"); }

    // An effect is carried out once: when the new state has one and it is
    // not the effect of the state before (a change of language alone repeats
    // nothing).
    static bool listenWhen(const AppState& previous, const AppState& next);
    void listener(const AppState& state);

    // The lifecycle hook.
    void didChangeAppLifecycleState(AppLifecycleState state);
    // Observes a window and the application for lifecycle changes.
    void observeLifecycle(QWindow* window);
    static AppLifecycleState lifecycleStateFor(Qt::ApplicationState applicationState, QWindow::Visibility visibility);

    // Runs once after the first frame: subscribes to incoming deep links.
    void postFrameCallback();
    QCoro::Task<void> savePendingConfigs();

    // Shut-down: stops observing, cancels the deep-link subscription, closes
    // the four buses, disposes the push facade, closes the state holder.
    Q_INVOKABLE void dispose();

    bool isDisposed() const { return m_disposed; }

signals:
    void localeChanged();
    // Emitted after each effect was carried out (tests, diagnostics).
    void effectCarriedOut(const QString& effect);

private slots:
    void onDeepLink(const QString& link);

private:
    void onBlocState();
    static void applyLocale(const l10n::AppLocale& locale);
    void onLifecycleSourceChanged();
    QCoro::Task<void> saveCriticalState();

    Services m_services;
    BlocProvider m_blocProvider;
    std::shared_ptr<AppBlocBase> m_bloc;
    AppState m_lastState;
    std::optional<AppLifecycleState> m_lifecycleState;
    QPointer<QWindow> m_window;
    QList<QMetaObject::Connection> m_lifecycleConnections;
    QMetaObject::Connection m_deepLinkSubscription;
    bool m_postFrameDone = false;
    bool m_disposed = false;
};
