// The host's main window: a Qt Quick window whose whole area is the
// application module's view. Creating it creates the UI engine, registers the
// plug-ins and starts the module; the window goes on the screen once the
// engine has drawn its first frame.
#pragma once

#include <QObject>
#include <QQuickWindow>
#include <QStringList>

#include <memory>

#include "host/engine_project.h"
#include "host/host_decisions.h"

class QLibrary;
class QQmlEngine;

namespace host {

class HostPlugins;

// The Qt window: ends the event loop when it is closed, if asked to.
class MainQuickWindow : public QQuickWindow {
    Q_OBJECT
public:
    void setQuitWhenClosed(bool quit) { m_quitWhenClosed = quit; }

protected:
    bool event(QEvent* event) override;

private:
    bool m_quitWhenClosed = false;
};

class HostWindow : public QObject {
    Q_OBJECT
public:
    explicit HostWindow(EngineProject project, QObject* parent = nullptr);
    ~HostWindow() override;

    // Creates the hidden window with `title` at `logical` (pixels at 96 DPI),
    // the engine and the plug-ins, and starts the module. Returns false when
    // the window or the engine cannot be created. A module that cannot be
    // loaded or fails to start does not make it fail: the window is shown
    // all the same and moduleStarted() tells.
    bool createHostWindow(const QString& title, PixelRect logical);

    QQuickWindow* window() const;
    void setQuitWhenClosed(bool quit);

    // Whether the module was loaded and its entry point reported success.
    bool moduleStarted() const { return m_moduleStarted; }

    // The module's location: the project's relative path beside the executable.
    static QString modulePath(const EngineProject& project, const QString& executableFolder);

    // The project's arguments as Qt strings.
    static QStringList argumentList(const EngineProject& project);

private:
    bool onWindowCreated();
    bool startModule();
    void showHostWindow();
    // Takes the module's objects out of the window while the window, its
    // scene and the engine are whole (see the destructor).
    void releaseContent();

    EngineProject m_project;
    QStringList m_arguments;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<HostPlugins> m_plugins;
    std::unique_ptr<MainQuickWindow> m_window;
    // The window's own children as they were before the engine and the
    // module came; everything hung on the window later is released first.
    QObjectList m_windowOwnChildren;
    bool m_moduleStarted = false;
    bool m_shown = false;
};

}  // namespace host
