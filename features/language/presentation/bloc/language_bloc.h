// The language screen's state holder (one state, no fields; nothing sends it
// an event): the screen's rows, the 21 offered languages, each named in the
// current language, the one in effect marked; and the screen's action, the
// change of language, which goes to the root state holder
// (`AppEvent.changeLocale` on `AppInnerDatasource`).
#pragma once

#include "core/buses/inner_datasources.h"
#include "features/shared/presentation/bloc/bloc.h"
#include "features/shared/presentation/injector.h"
#include "features/shared/presentation/row_list_model.h"

#include <QList>
#include <QQmlEngine>
#include <QString>

#include <memory>
#include <variant>

struct LanguageEvent {
    std::monostate value;
    bool operator==(const LanguageEvent&) const = default;
};

struct LanguageState {
    static LanguageState initial() { return {}; }
    bool operator==(const LanguageState&) const = default;
};

// One row of the language list.
struct LanguageRow {
    QString languageCode;
    QString name;
    bool selected = false;
    bool operator==(const LanguageRow&) const = default;
};

namespace languagelist {

// The offered languages in their fixed order, named in the current language;
// the row whose code equals the language of `currentLocaleName` (deprecated
// codes replaced by their current ones; script and country ignored) is
// selected.
QList<LanguageRow> rows(const QString& currentLocaleName);

}  // namespace languagelist

// The language list, keyed by language code. Roles: languageCode, name,
// selected.
class LanguageRowsModel : public RowListModelBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("held by LanguageBloc")

public:
    enum Role { LanguageCodeRole = Qt::UserRole + 1, NameRole, SelectedRole };

    using RowListModelBase::RowListModelBase;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<LanguageRow>& rows() const { return m_rows; }
    void setRows(const QList<LanguageRow>& next);

private:
    static QVariant roleOf(const LanguageRow& row, int role);

    QList<LanguageRow> m_rows;
};

class LanguageBloc : public Bloc<LanguageEvent, LanguageState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from LanguageInjector")
    // Follows the language in effect in place: a change of language is a
    // dataChanged of the names and of the two marks that move.
    Q_PROPERTY(LanguageRowsModel* rows READ rows CONSTANT)

public:
    explicit LanguageBloc(std::shared_ptr<AppInnerDatasource> appInnerDatasource, QObject* parent = nullptr);

    LanguageRowsModel* rows() const { return m_rows; }

    // A tap on another language: AppEvent.changeLocale with that language
    // code, to the root state holder (which follows AppInnerDatasource). The
    // language in effect sends nothing, nor does a closed holder.
    Q_INVOKABLE void changeLocale(const QString& languageCode);

protected:
    QCoro::Task<void> onEvent(LanguageEvent /*event*/) override { co_return; }
    void onLanguageChanged() override;

private:
    std::shared_ptr<AppInnerDatasource> m_appInnerDatasource;
    LanguageRowsModel* m_rows;
};

// The page of route "language".
class LanguageInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LanguageBloc* bloc READ bloc NOTIFY blocChanged)

public:
    using Injector::Injector;

    LanguageBloc* bloc() const { return blocAs<LanguageBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override { return takeFromRegistry<LanguageBloc>({}); }
};
