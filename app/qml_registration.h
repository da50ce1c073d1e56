// Registers the application's C++ types for the views (module "Norvane.Core")
// and the localisation accessor (module "Norvane.L10n"). Idempotent.
#pragma once

class QQmlEngine;

void registerAppQmlTypes();

// Per engine: the "svg" image provider, the bundled fonts and the import path
// of the application's QML module.
void prepareEngine(QQmlEngine* engine);
