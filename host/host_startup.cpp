/*
 * Drives the platform's start-up steps in a fixed order and turns their results into the exit
 * code. The engine project is built on the way and moved into the window factory.
 */
#include "host/host_startup.h"

#include <utility>

#include "host/host_platform.h"

namespace host {

int runHost(int argc, char** argv, const StartupWindowFactory& makeWindow) {
    hostplatform::attachConsole();
    if (!hostplatform::ensureSingleInstance()) {
        return 0;
    }
    // A missing job is only reported; start-up goes on without it.
    if (!hostplatform::bindChildProcessJob()) {
        hostplatform::reportJobFailure();
    }
    hostplatform::initializeCom();

    EngineProject project = makeEngineProject(kDataFolder, hostplatform::pathSeparator(),
                                              hostplatform::collectCommandLineArguments(argc, argv));

    std::unique_ptr<StartupWindow> window = makeWindow(std::move(project));
    // A factory that returns no window counts as a failed creation.
    if (!window || !window->create()) {
        return 1;
    }
    window->markAndQuitWhenClosed();
    const int exitCode = window->runMessageLoop();
    hostplatform::uninitializeCom();
    window.reset();
    return exitCode;
}

}  // namespace host
