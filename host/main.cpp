// norvane: the host executable. Owns the process, the single-instance guard,
// the child-process job and the main window, and starts the application
// module data/app.so in it.
#include <QGuiApplication>

#include <memory>

#include "host/engine_project.h"
#include "host/host_decisions.h"
#include "host/host_platform.h"
#include "host/host_window.h"
#include "host/window_platform.h"

int main(int argc, char** argv) {
    hostplatform::attachConsole();
    if (!hostplatform::ensureSingleInstance()) {
        return 0;
    }
    if (!hostplatform::bindChildProcessJob()) {
        hostplatform::reportJobFailure();
    }
    hostplatform::initializeCom();

    // Read before Qt takes its own options out of argv.
    host::EngineProject project = host::makeEngineProject(
        host::kDataFolder, hostplatform::pathSeparator(),
        hostplatform::collectCommandLineArguments(argc, argv));

    QGuiApplication application(argc, argv);
    application.setQuitOnLastWindowClosed(false);

    auto window = std::make_unique<host::HostWindow>(std::move(project));
    if (!window->createHostWindow(QString::fromUtf8(host::kWindowTitle), host::kMainWindowLogicalRect)) {
        window.reset();
        return 1;
    }
    hostplatform::markMainWindow(window->window());
    window->setQuitWhenClosed(true);

    const int loopResult = QGuiApplication::exec();
    hostplatform::uninitializeCom();
    const bool moduleStarted = window->moduleStarted();
    window.reset();
    // A module that failed to start leaves its window up until it is closed,
    // and the process then reports the failure.
    return moduleStarted ? loopResult : 1;
}
