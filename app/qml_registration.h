// Registers the application's C++ types for the views: the types declared
// with QML_ELEMENT and friends in the sources of norvane_features (module
// "Norvane.Core") and the localisation accessor S (module "Norvane.L10n").
// Idempotent.
#pragma once

class QQmlEngine;

void registerAppQmlTypes();

// Per engine: the "svg" image provider, the bundled fonts and the import path
// of the application's QML module.
void prepareEngine(QQmlEngine* engine);
