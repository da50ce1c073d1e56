// What the module's entry point does, for the product's module (app_main.cpp)
// and the demo's (tools/demo), which hands in the stand-in tunnel.
#pragma once

#include "app/configure_dependencies.h"

struct NorvaneHostContext;

// Keeps the host's plug-ins and starts the module in the host's window with
// every registration (`overrides` replaces the services it names). Returns 0
// when the root view was created, 1 otherwise (see norvane_app_main).
int startAppModule(const NorvaneHostContext* context, DependencyOverrides overrides = {});
