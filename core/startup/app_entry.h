// The boundary between the host executable `norvane` and the application
// module `data/app.so`: the host loads the module and calls its exported
// entry point once, on the UI thread, after it has created the engine and the
// main window. Nothing else passes between the two.
#pragma once

#include <QtCore/qcontainerfwd.h>  // QStringList, an alias that cannot be declared as a class

class QQmlEngine;
class QQuickWindow;
class QObject;

// One platform plug-in that the host registered, in registration order.
struct NorvaneHostPlugin {
    const char* name;   // e.g. "app_links", "connectivity_plus", "flutter_secure_storage"
    QObject* instance;  // owned by the host; lives as long as the window
};

struct NorvaneHostContext {
    QQmlEngine* engine;    // the UI engine (owned by the host)
    QQuickWindow* window;  // the main window; the module puts its root view into it
    const NorvaneHostPlugin* plugins;
    int pluginCount;
    const QStringList* arguments;  // command-line arguments after the program name
};

#if defined(_WIN32)
#define NORVANE_APP_EXPORT __declspec(dllexport)
#else
#define NORVANE_APP_EXPORT __attribute__((visibility("default")))
#endif

// The entry point's exported name.
#define NORVANE_APP_ENTRY_SYMBOL "norvane_app_main"

// Starts the application module. Returns 0 when the root view was created and
// 1 when it could not be loaded (the host then exits with 1 after showing the
// window). The module's asynchronous start-up goes on after the return.
extern "C" NORVANE_APP_EXPORT int norvane_app_main(const NorvaneHostContext* context);
using NorvaneAppMainFn = int (*)(const NorvaneHostContext*);
