#include "host/host_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>

#include <cstdio>
#include <exception>

#include "core/startup/app_entry.h"
#include "host/plugins/host_plugins.h"
#include "host/window_platform.h"

// The start-up's timeline (the module's steps share the category): one
// debug line per step, off unless switched on.
Q_LOGGING_CATEGORY(lcHostStartup, "norvane.startup", QtInfoMsg)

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

namespace {

// Deletes what deleteLater left for the event loop (a loader's old item, a
// delegate model's items), now.
void flushDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

HostWindow::~HostWindow() {
    // The order is fixed: an item of the module's scene that is deleted
    // after its window (or the window's delivery agent) is gone takes the
    // process down. So the module's objects and its scene go first, and
    // every deletion the event loop still holds, while the window and the
    // engine are whole; then the window, then the engine that built the
    // views, then the plug-ins they used.
    releaseContent();
    m_window.reset();
    flushDeferredDeletes();
    m_engine.reset();
    flushDeferredDeletes();
    m_plugins.reset();
}

void HostWindow::releaseContent() {
    if (!m_window) {
        return;
    }
    // What was hung on the window after it was made, newest first: the
    // module's start-up object (which takes the views it mounted with it),
    // the second-start marker. Deleting one may delete another.
    QList<QPointer<QObject>> added;
    const QObjectList children = m_window->children();
    for (QObject* child : children) {
        if (!m_windowOwnChildren.contains(child) && child != m_window->contentItem()) {
            added.prepend(child);
        }
    }
    for (const QPointer<QObject>& child : std::as_const(added)) {
        delete child.data();
    }
    flushDeferredDeletes();
    // Whatever is left in the scene (the popups' layer, items the module
    // put there itself).
    QList<QPointer<QQuickItem>> items;
    const QList<QQuickItem*> childItems = m_window->contentItem()->childItems();
    for (QQuickItem* item : childItems) {
        items.append(item);
    }
    for (const QPointer<QQuickItem>& item : std::as_const(items)) {
        delete item.data();
    }
    flushDeferredDeletes();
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
    qCDebug(lcHostStartup, "step window created");
    return onWindowCreated();
}

bool HostWindow::onWindowCreated() {
    m_windowOwnChildren = m_window->children();
    m_engine = std::make_unique<QQmlEngine>();
    m_plugins = std::make_unique<HostPlugins>(m_arguments);
    qCDebug(lcHostStartup, "step engine and plug-ins ready");
    m_moduleStarted = startModule();
    qCDebug(lcHostStartup, "step module entry returned");

    // The window is put on the screen with its first frame; until then it is
    // shown only to the engine, which draws into it.
    connect(m_window.get(), &QQuickWindow::frameSwapped, this, &HostWindow::showHostWindow, Qt::QueuedConnection);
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
    qCDebug(lcHostStartup, "step module loaded");
    const QByteArray symbol = m_project.entryPoint.empty() ? QByteArray(NORVANE_APP_ENTRY_SYMBOL)
                                                           : QByteArray::fromStdString(m_project.entryPoint);
    const auto entry = reinterpret_cast<NorvaneAppMainFn>(library->resolve(symbol.constData()));
    if (entry == nullptr) {
        std::fprintf(stderr, "norvane: the application module has no entry point: %s\n",
                     qPrintable(library->errorString()));
        return false;
    }
    const NorvaneHostContext context{m_engine.get(), m_window.get(), m_plugins->table(), m_plugins->count(),
                                     &m_arguments};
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
    qCDebug(lcHostStartup, "step window shown with the first frame");
}

}  // namespace host
