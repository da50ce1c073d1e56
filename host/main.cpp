// norvane: the host executable. Owns the process, the single-instance guard,
// the child-process job and the main window, and starts the application
// module data/app.so in it.
#include <QGuiApplication>

#include <memory>

#include "host/engine_project.h"
#include "host/host_decisions.h"
#include "host/host_startup.h"
#include "host/host_window.h"
#include "host/window_platform.h"

namespace {

// The Qt Quick window with the engine and the module (host/host_window.h).
class QtStartupWindow final : public host::StartupWindow {
public:
    explicit QtStartupWindow(host::EngineProject project)
        : m_window(std::make_unique<host::HostWindow>(std::move(project))) {}

    bool create() override {
        return m_window->createHostWindow(QString::fromUtf8(host::kWindowTitle), host::kMainWindowLogicalRect);
    }

    void markAndQuitWhenClosed() override {
        hostplatform::markMainWindow(m_window->window());
        m_window->setQuitWhenClosed(true);
    }

    int runMessageLoop() override {
        const int loopResult = QGuiApplication::exec();
        // A module that failed to start leaves its window up until it is
        // closed, and the process then reports the failure.
        return m_window->moduleStarted() ? loopResult : 1;
    }

private:
    std::unique_ptr<host::HostWindow> m_window;
};

}  // namespace

int main(int argc, char** argv) {
    // Made when the window is, after the arguments were read (Qt takes its
    // own options out of argv), and gone after the window.
    std::unique_ptr<QGuiApplication> application;
    return host::runHost(argc, argv, [&](host::EngineProject project) -> std::unique_ptr<host::StartupWindow> {
        application = std::make_unique<QGuiApplication>(argc, argv);
        application->setQuitOnLastWindowClosed(false);
        return std::make_unique<QtStartupWindow>(std::move(project));
    });
}
