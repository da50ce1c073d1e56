// The settings screen: a fixed list of section titles and rows, each row
// leading to another screen, to a legal page in the web view, or to the
// store listing. It has no state holder; `routingPage` (the routing page
// current when the screen was created) is read once.
#pragma once

#include "core/navigation/app_routes.h"

#include <QQmlEngine>
#include <QObject>
#include <QVariantList>

#include <functional>
#include <memory>

class AppRouter;
class AppReviewService;

class SettingsPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Each entry: {kind: "title" | "row" | "gap", text, icon, badge, action}.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)

public:
    // From the registry: the router, the routing page of RoutingLocalDatasource
    // (read now), and the review service (looked up at the tap).
    explicit SettingsPageState(QObject* parent = nullptr);
    SettingsPageState(std::shared_ptr<AppRouter> router, AppRoutes routingPage,
                      std::function<std::shared_ptr<AppReviewService>()> reviewService, QObject* parent = nullptr);

    QVariantList entries() const;
    AppRoutes routingPage() const { return m_routingPage; }

    // Runs a row's action (its `action` value).
    Q_INVOKABLE void activate(const QString& action);

signals:
    void entriesChanged();

private:
    std::shared_ptr<AppRouter> m_router;
    AppRoutes m_routingPage = AppRoutes::routingFirst;
    std::function<std::shared_ptr<AppReviewService>()> m_reviewService;
};
