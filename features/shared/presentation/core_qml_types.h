// The QML names of the core types that the views use, for the module
// "Norvane.Core". The core classes stay free of QML: each wrapper here names
// one of them (QML_FOREIGN).
#pragma once

#include "core/navigation/app_router.h"
#include "core/navigation/route_stack_model.h"
#include "core/themes/app_themes.h"
#include "features/shared/domain/web_view_params.h"

#include <QQmlEngine>

// The themes (`AppThemes.light`, `AppThemes.blackAndWhite`), one per engine.
struct AppThemesForeign {
    Q_GADGET
    QML_FOREIGN(AppThemes)
    QML_NAMED_ELEMENT(AppThemes)
    QML_SINGLETON
};

// The registry's router; a router of the engine's own where there is no
// registry (views shown on their own).
struct RouterForeign {
    Q_GADGET
    QML_FOREIGN(AppRouter)
    QML_NAMED_ELEMENT(Router)
    QML_SINGLETON

public:
    static AppRouter* create(QQmlEngine* engine, QJSEngine* scriptEngine);
};

// The routes as an enumeration: `Route.Init`, `Route.CreateRule`, ...
namespace RouteForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(routeenum)
QML_NAMED_ELEMENT(Route)
}  // namespace RouteForeign

struct RouteStackModelForeign {
    Q_GADGET
    QML_FOREIGN(RouteStackModel)
    QML_NAMED_ELEMENT(RouteStackModel)
    QML_UNCREATABLE("from the router")
};

// The theme values that the views read.
struct AppTextStyleForeign {
    Q_GADGET
    QML_FOREIGN(AppTextStyle)
    QML_VALUE_TYPE(appTextStyle)
};

struct AppStylesThemeForeign {
    Q_GADGET
    QML_FOREIGN(AppStylesTheme)
    QML_VALUE_TYPE(appStylesTheme)
};

struct AppColorsThemeForeign {
    Q_GADGET
    QML_FOREIGN(AppColorsTheme)
    QML_VALUE_TYPE(appColorsTheme)
};

struct AppButtonStyleForeign {
    Q_GADGET
    QML_FOREIGN(AppButtonStyle)
    QML_VALUE_TYPE(appButtonStyle)
};

struct AppSizesForeign {
    Q_GADGET
    QML_FOREIGN(AppSizes)
    QML_VALUE_TYPE(appSizes)
};

struct AppTextStylesForeign {
    Q_GADGET
    QML_FOREIGN(AppTextStyles)
    QML_VALUE_TYPE(appTextStyles)
};

struct AppPaletteForeign {
    Q_GADGET
    QML_FOREIGN(AppPalette)
    QML_VALUE_TYPE(appPalette)
};

struct AppThemeDataForeign {
    Q_GADGET
    QML_FOREIGN(AppThemeData)
    QML_VALUE_TYPE(appThemeData)
};

// The web page route's extra value.
struct WebViewParamsForeign {
    Q_GADGET
    QML_FOREIGN(WebViewParams)
    QML_VALUE_TYPE(webViewParams)
};
