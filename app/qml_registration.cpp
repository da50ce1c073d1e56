/*
 * Makes C++ types and singletons known to QML once per process, then fits out each engine that
 * will load the views. Preparing an engine runs the type registration first, so a caller needs no
 * separate call before it. Two static flags keep the process-wide work, types and fonts, from
 * being repeated, while the image provider and import path are set on every engine passed in.
 */
#include "app/qml_registration.h"

#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "core/navigation/route_stack_model.h"
#include "core/themes/app_themes.h"
#include "features/application/presentation/app.h"
#include "features/application/presentation/app_pages.h"
#include "features/dashboard/presentation/dashboard_page_state.h"
#include "features/shared/domain/web_view_params.h"
#include "features/shared/presentation/bloc/bloc.h"
#include "features/shared/presentation/external_links.h"
#include "features/shared/presentation/tinted_svg_provider.h"
#include "l10n/s_qml.h"

#include <QDebug>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QQmlEngine>

namespace {

constexpr const char* coreUri = "Norvane.Core";

}  // namespace

void registerAppQmlTypes() {
    static bool done = false;
    if (done) return;
    done = true;

    // Value types are registered with the meta-type system so that they can travel in a QVariant.
    qRegisterMetaType<AppTextStyle>();
    qRegisterMetaType<AppStylesTheme>();
    qRegisterMetaType<AppColorsTheme>();
    qRegisterMetaType<AppButtonStyle>();
    qRegisterMetaType<AppThemeData>();
    qRegisterMetaType<AppPalette>();
    qRegisterMetaType<WebViewParams>();

    // QML may name these types, for a typed property say, but not instantiate them: writing
    // AppRoot {} fails with the text given here.
    qmlRegisterUncreatableType<BlocBase>(coreUri, 1, 0, "BlocBase", QStringLiteral("state holders come from injectors"));
    qmlRegisterUncreatableType<App>(coreUri, 1, 0, "AppRoot", QStringLiteral("made by the start-up"));
    qmlRegisterUncreatableType<AppRouter>(coreUri, 1, 0, "AppRouterType", QStringLiteral("use Router"));
    qmlRegisterUncreatableType<RouteStackModel>(coreUri, 1, 0, "RouteStackModel", QStringLiteral("from the router"));
    qmlRegisterType<DashboardPageState>(coreUri, 1, 0, "DashboardPageState");

    // Singleton factories run at an engine's first use of the name, not here, and the engine owns
    // and deletes what they return.
    qmlRegisterSingletonType<AppThemes>(coreUri, 1, 0, "AppThemes",
                                        [](QQmlEngine*, QJSEngine*) -> QObject* { return new AppThemes; });
    qmlRegisterSingletonType<AppPages>(coreUri, 1, 0, "AppPages",
                                       [](QQmlEngine*, QJSEngine*) -> QObject* { return new AppPages; });
    qmlRegisterSingletonType<ExternalLinks>(coreUri, 1, 0, "ExternalLinks",
                                            [](QQmlEngine*, QJSEngine*) -> QObject* { return new ExternalLinks; });
    // The registry's router; a router of the engine's own where there is no
    // registry (views shown on their own).
    qmlRegisterSingletonType<AppRouter>(coreUri, 1, 0, "Router", [](QQmlEngine*, QJSEngine*) -> QObject* {
        // Looked up when the engine first needs Router, so a router registered after that moment
        // is not picked up by this engine.
        ServiceRegistry& registry = ServiceRegistry::instance();
        if (registry.isRegistered<AppRouter>()) {
            AppRouter* router = registry.get<AppRouter>().get();
            // Without this the engine would delete the shared router at its own destruction,
            // leaving the registry's other users with a dangling object.
            QQmlEngine::setObjectOwnership(router, QQmlEngine::CppOwnership);
            return router;
        }
        return new AppRouter;
    });

    registerLocalisationQml();
}

void prepareEngine(QQmlEngine* engine) {
    if (!engine) return;
    registerAppQmlTypes();
    static bool fontsLoaded = false;
    if (!fontsLoaded) {
        // Set before the loop, so a font that fails is only logged and not tried again for the
        // next engine.
        fontsLoaded = true;
        const QDir fonts(QStringLiteral(":/assets/fonts"));
        for (const QString& file : fonts.entryList({QStringLiteral("*.ttf")})) {
            if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0) {
                qWarning().noquote() << "Could not load the font" << file;
            }
        }
        // The bundled files name their family "Open Sans".
        QFont::insertSubstitution(QStringLiteral("OpenSans"), QStringLiteral("Open Sans"));
    }
    // The engine takes ownership of the provider; the check keeps a repeated call from replacing
    // one already in use.
    if (!engine->imageProvider(QStringLiteral("svg"))) {
        engine->addImageProvider(QStringLiteral("svg"), new TintedSvgProvider);
    }
    engine->addImportPath(QStringLiteral("qrc:/"));
}
