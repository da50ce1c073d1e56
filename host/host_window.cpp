#include "host/host_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QQmlEngine>

#include <cstdio>
#include <exception>

#include "app/app_entry.h"
#include "host/plugins/host_plugins.h"
#include "host/window_platform.h"

namespace host {

bool MainQuickWindow::event(QEvent* event) {
    const bool handled = QQuickWindow::event(event);
    if (event->type() == QEvent::Close && event->isAccepted() && m_quitWhenClosed) {
        QCoreApplication::exit(0);
    }
    return handled;
}

HostWindow::HostWindow(EngineProject project, QObject* parent)
    : QObject(parent), m_project(std::move(project)), m_arguments(argumentList(m_project)) {}

HostWindow::~HostWindow() {
    // The module's view goes first, then the engine that built it, then the
    // plug-ins it used.
    m_window.reset();
    m_engine.reset();
    m_plugins.reset();
}

QString HostWindow::modulePath(const EngineProject& project, const QString& executableFolder) {
    return QDir(executableFolder).filePath(QString::fromStdWString(project.modulePath));
}

QStringList HostWindow::argumentList(const EngineProject& project) {
    QStringList arguments;
    arguments.reserve(static_cast<qsizetype>(project.entryArguments.size()));
    for (const std::string& argument : project.entryArguments) {
        arguments.append(QString::fromStdString(argument));
    }
    return arguments;
}

QQuickWindow* HostWindow::window() const {
    return m_window.get();
}

void HostWindow::setQuitWhenClosed(bool quit) {
    if (m_window) {
        m_window->setQuitWhenClosed(quit);
    }
}

bool HostWindow::createHostWindow(const QString& title, PixelRect logical) {
    m_window = std::make_unique<MainQuickWindow>();
    m_window->setTitle(title);
    m_window->create();
    if (m_window->handle() == nullptr) {
        m_window.reset();
        return false;
    }
    hostplatform::placeMainWindow(m_window.get(), logical);
    hostplatform::applySystemTheme(m_window.get());
    return onWindowCreated();
}

bool HostWindow::onWindowCreated() {
    m_engine = std::make_unique<QQmlEngine>();
    m_plugins = std::make_unique<HostPlugins>(m_arguments);
    m_moduleStarted = startModule();

    // The window is put on the screen with its first frame; until then it is
    // shown only to the engine, which draws into it.
    connect(m_window.get(), &QQuickWindow::frameSwapped, this, &HostWindow::showHostWindow,
            Qt::QueuedConnection);
    hostplatform::concealWindow(m_window.get());
    m_window->setVisible(true);
    m_window->update();
    return true;
}

bool HostWindow::startModule() {
    const QString path = modulePath(m_project, QCoreApplication::applicationDirPath());
    // The module stays loaded until the process ends: its objects live in the
    // window and the engine until they are gone.
    auto* library = new QLibrary(path, this);
    library->setLoadHints(QLibrary::PreventUnloadHint);
    if (!library->load()) {
        std::fprintf(stderr, "norvane: the application module could not be loaded: %s\n",
                     qPrintable(library->errorString()));
        return false;
    }
    const QByteArray symbol = m_project.entryPoint.empty()
                                  ? QByteArray(NORVANE_APP_ENTRY_SYMBOL)
                                  : QByteArray::fromStdString(m_project.entryPoint);
    const auto entry = reinterpret_cast<NorvaneAppMainFn>(library->resolve(symbol.constData()));
    if (entry == nullptr) {
        std::fprintf(stderr, "norvane: the application module has no entry point: %s\n",
                     qPrintable(library->errorString()));
        return false;
    }
    const NorvaneHostContext context{m_engine.get(), m_window.get(), m_plugins->table(),
                                     m_plugins->count(), &m_arguments};
    try {
        return entry(&context) == 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "norvane: the application module failed to start: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "norvane: the application module failed to start\n");
    }
    return false;
}

void HostWindow::showHostWindow() {
    if (m_shown || !m_window) {
        return;
    }
    m_shown = true;
    disconnect(m_window.get(), &QQuickWindow::frameSwapped, this, &HostWindow::showHostWindow);
    hostplatform::revealWindow(m_window.get());
}

}  // namespace host
