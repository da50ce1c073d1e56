// The module's start-up, in order: the error zone's handler (uncaught errors
// go to LoggerService.handle once the logger is registered), the awaited
// registrations, the bootstrap refresh (not awaited), one start-up line on the
// console, and the root view with its state holder. A failure of the awaited
// registrations leaves the window showing a short error text; the error goes
// to the console (and to the logger when it is registered).
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <functional>

class App;
class QQmlComponent;
class QQmlEngine;
class QQuickWindow;
class ServiceRegistry;

class AppStartup : public QObject {
    Q_OBJECT

public:
    using Configure = std::function<QCoro::Task<void>(ServiceRegistry&)>;

    // `configure` makes the registrations (configureDependencies by default).
    AppStartup(QQmlEngine* engine, QQuickWindow* window, ServiceRegistry& registry, Configure configure = {},
               QObject* parent = nullptr);
    ~AppStartup() override;

    // The synchronous part: installs the error zone, prepares the engine,
    // puts the start-up item into the window and compiles the root view.
    // Returns false when the views could not be loaded. The asynchronous part
    // (registrations, root view) is started and goes on after the return.
    bool start();

    // Sends every uncaught error to LoggerService.handle (console before the
    // logger exists).
    static void installErrorZone(ServiceRegistry& registry);

    QQuickItem* startupItem() const { return m_startupItem; }
    QQuickItem* rootItem() const { return m_rootItem; }
    App* app() const;
    bool failed() const { return m_failed; }
    bool isRunning() const { return m_rootItem != nullptr; }

signals:
    // The root view is mounted.
    void running();
    // The awaited registrations failed; the error text is shown.
    void startFailed(const QString& error);

private:
    QCoro::Task<void> run();
    void mountRootView();
    void fail(std::exception_ptr error);

    QPointer<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_window;
    ServiceRegistry& m_registry;
    Configure m_configure;
    QPointer<QQuickItem> m_startupItem;
    QPointer<QQuickItem> m_rootItem;
    QQmlComponent* m_rootComponent = nullptr;
    QPointer<App> m_app;
    bool m_failed = false;
};
