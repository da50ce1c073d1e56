// The language screen's state holder (one state, no fields; nothing sends it
// an event) and the screen's rows: the 21 offered languages, each named in
// the current language, the one in effect marked. The switch itself is the
// root state holder's (`AppEvent.changeLocale`).
#pragma once

#include "features/shared/presentation/bloc/bloc.h"
#include "features/shared/presentation/injector.h"

#include <QQmlEngine>
#include <QList>
#include <QString>
#include <QVariantList>

#include <variant>

struct LanguageEvent {
    std::monostate value;
    bool operator==(const LanguageEvent&) const = default;
};

struct LanguageState {
    static LanguageState initial() { return {}; }
    bool operator==(const LanguageState&) const = default;
};

class LanguageBloc : public Bloc<LanguageEvent, LanguageState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from LanguageInjector")

public:
    explicit LanguageBloc(QObject* parent = nullptr) : Bloc(LanguageState::initial(), parent) {}

protected:
    QCoro::Task<void> onEvent(LanguageEvent /*event*/) override { co_return; }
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

// The page of route "language". `rows` follows the language in effect.
class LanguageInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LanguageBloc* bloc READ bloc NOTIFY blocChanged)
    // Each row: {languageCode, name, selected}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

public:
    explicit LanguageInjector(QObject* parent = nullptr);

    LanguageBloc* bloc() const { return blocAs<LanguageBloc>(); }
    QVariantList rows() const;

    // A tap on another language: AppEvent.changeLocale with that language
    // code, to the root state holder (through AppInnerDatasource, which it
    // follows). The language in effect sends nothing.
    Q_INVOKABLE void changeLocale(const QString& languageCode);

signals:
    void rowsChanged();

protected:
    std::shared_ptr<BlocBase> create() override { return takeFromRegistry<LanguageBloc>({}); }
};
