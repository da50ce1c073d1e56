// The host's start-up in its order, the same on every platform: console,
// single instance, child-process job, COM, the engine project, the main
// window, the message loop, and the end. No Qt and no Win32 here: the steps
// are the platform's (host/host_platform.h) and the window is whatever the
// platform's user interface makes of it (the Qt window in norvane), so the
// Windows side runs without Qt as well.
#pragma once

#include <functional>
#include <memory>

#include "host/engine_project.h"

namespace host {

// The main window as the start-up sees it.
class StartupWindow {
public:
    virtual ~StartupWindow() = default;
    // Creates the hidden window titled kWindowTitle at kMainWindowLogicalRect
    // with the engine and the module. False when the window or the engine
    // cannot be created.
    virtual bool create() = 0;
    // Marks the window so that a second start finds it, and makes its closing
    // end the message loop.
    virtual void markAndQuitWhenClosed() = 0;
    // Runs the message loop until the window was closed; returns the exit code.
    virtual int runMessageLoop() = 0;
};

// Makes the main window for the project; called once COM is initialised,
// and never when another instance runs.
using StartupWindowFactory = std::function<std::unique_ptr<StartupWindow>(EngineProject)>;

// Runs the host and returns the process's exit code: 0 when another instance
// runs (nothing else is done), 1 when the window cannot be created (COM is
// then left initialised), else the message loop's code once the window was
// closed (COM is uninitialised before the window goes). argc/argv are those
// of main().
int runHost(int argc, char** argv, const StartupWindowFactory& makeWindow);

}  // namespace host
