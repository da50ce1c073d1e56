// Which QML page each route and shell shows. A route's page is the QML file
// named after its screen entry in the application's QML module; every route
// has one (a test checks it), and a missing one is a critical error.
#pragma once

#include "core/navigation/app_routes.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

class AppPages : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The folder of the QML module in the resources.
    static QString moduleFolder() { return QStringLiteral(":/Norvane/App/"); }

    // The screen entry of a route ("InitPage", "ServicePlanPage", ...).
    static QString pageName(AppRoutes route);
    // The frame of a shell route ("AuthShell", "MainShell", "RoutingShell").
    static QString shellName(const QString& shellId);

    // The page's URL (a critical error when the route is unknown, then
    // empty, or its file is missing).
    Q_INVOKABLE static QUrl pageUrl(const QString& routeName);
    Q_INVOKABLE static QUrl shellUrl(const QString& shellId);
    static bool hasPage(const QString& name);
};
