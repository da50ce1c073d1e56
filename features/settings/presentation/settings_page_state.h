// The settings screen's state holder, a light one (no events, no state
// value): a fixed list of section titles and rows, each row leading to
// another screen, to a legal page in the web view, or to the store listing.
// Its services are handed in by its registration; `routingPage` (the routing
// page current when the screen was created) is read once, the review
// service is asked for at the tap. SettingsInjector gives it to
// SettingsPage.qml.
#pragma once

#include "core/navigation/app_routes.h"
#include "features/shared/presentation/bloc/bloc.h"
#include "features/shared/presentation/injector.h"
#include "features/shared/presentation/row_list_model.h"

#include <QList>
#include <QQmlEngine>
#include <QString>

#include <functional>
#include <memory>

class AppRouter;
class AppReviewService;

// One entry of the settings list: a section title (`text`), a row (`text`,
// `icon`, `badge` (none when empty), `action`) or a gap.
struct SettingsEntry {
    QString key;   // unique in the list
    QString kind;  // "title" | "row" | "gap"
    QString text;
    QString icon;
    QString badge;
    QString action;
    bool operator==(const SettingsEntry&) const = default;
};

namespace settingsentries {

// The entries in their fixed order, in the current language.
QList<SettingsEntry> entries();

}  // namespace settingsentries

// The settings list. Roles: kind, text, icon, badge, action (a change of
// language is a dataChanged of text and badge).
class SettingsEntriesModel : public RowListModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by SettingsPageState")

public:
    enum Role { KindRole = Qt::UserRole + 1, TextRole, IconRole, BadgeRole, ActionRole };

    using RowListModelBase::RowListModelBase;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<SettingsEntry>& rows() const { return m_rows; }
    void setRows(const QList<SettingsEntry>& next);

private:
    static QVariant roleOf(const SettingsEntry& entry, int role);

    QList<SettingsEntry> m_rows;
};

class SettingsPageState : public BlocBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from SettingsInjector")
    Q_PROPERTY(SettingsEntriesModel* entries READ entries CONSTANT)

public:
    // `reviewService` is asked for the review service at the "Rate us" tap.
    SettingsPageState(std::shared_ptr<AppRouter> router, AppRoutes routingPage,
                      std::function<std::shared_ptr<AppReviewService>()> reviewService, QObject* parent = nullptr);

    SettingsEntriesModel* entries() const { return m_entries; }
    AppRoutes routingPage() const { return m_routingPage; }

    // Runs a row's action (its `action` value); ignored once closed.
    Q_INVOKABLE void activate(const QString& action);

protected:
    void onLanguageChanged() override;

private:
    std::shared_ptr<AppRouter> m_router;
    AppRoutes m_routingPage = AppRoutes::routingFirst;
    std::function<std::shared_ptr<AppReviewService>()> m_reviewService;
    SettingsEntriesModel* m_entries;
};

// The page of route "settings".
class SettingsInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SettingsPageState* bloc READ bloc NOTIFY blocChanged)

public:
    using Injector::Injector;

    SettingsPageState* bloc() const { return blocAs<SettingsPageState>(); }

protected:
    std::shared_ptr<BlocBase> create() override { return takeFromRegistry<SettingsPageState>({}); }
};
