/*
 * Builds the language list, exposes it to QML as a model and forwards a chosen language to the
 * app-wide state holder. Choosing does not touch the rows: they are recomputed from the current
 * locale name at construction and in onLanguageChanged().
 */
#include "features/language/presentation/bloc/language_bloc.h"

#include "core/l10n/app_locale.h"
#include "core/l10n/supported_locales.h"
#include "features/shared/presentation/locale_x.h"
#include "l10n/s.h"

namespace languagelist {

QList<LanguageRow> rows(const QString& currentLocaleName) {
    // Only the language code is compared, so a region in the locale name plays no part in the
    // marking. If no supported code matches, no row is selected.
    const QString current = l10n::AppLocale::fromName(currentLocaleName).languageCode();
    QList<LanguageRow> out;
    out.reserve(static_cast<qsizetype>(l10n::kSupportedLocaleCodes.size()));
    for (std::string_view code : l10n::kSupportedLocaleCodes) {
        // A string_view need not end in a null character, so its length is passed along.
        const l10n::AppLocale locale(QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size())));
        out.append({locale.languageCode(), LocaleX::languageByLocale(locale), locale.languageCode() == current});
    }
    return out;
}

}  // namespace languagelist

QVariant LanguageRowsModel::data(const QModelIndex& index, int role) const {
    return isRow(index) ? roleOf(m_rows.at(index.row()), role) : QVariant();
}

QVariant LanguageRowsModel::roleOf(const LanguageRow& row, int role) {
    switch (role) {
    case LanguageCodeRole: return row.languageCode;
    case NameRole: return row.name;
    case SelectedRole: return row.selected;
    default: return {};
    }
}

QHash<int, QByteArray> LanguageRowsModel::roleNames() const {
    return {{LanguageCodeRole, "languageCode"}, {NameRole, "name"}, {SelectedRole, "selected"}};
}

// Rows are matched by language code, which therefore has to be unique in the list; roleOf lets the
// sync read a row's value for each role, just as data() does.
void LanguageRowsModel::setRows(const QList<LanguageRow>& next) {
    syncRows(
        m_rows, next, [](const LanguageRow& row) { return row.languageCode; }, &roleOf);
}

LanguageBloc::LanguageBloc(std::shared_ptr<AppInnerDatasource> appInnerDatasource, QObject* parent)
    : Bloc(LanguageState::initial(), parent),
      m_appInnerDatasource(std::move(appInnerDatasource)),
      m_rows(new LanguageRowsModel(this)) {
    // Filled at once, so the list is complete before any language change is reported.
    m_rows->setRows(languagelist::rows(S::currentLocaleName()));
}

void LanguageBloc::onLanguageChanged() {
    m_rows->setRows(languagelist::rows(S::currentLocaleName()));
}

void LanguageBloc::changeLocale(const QString& languageCode) {
    if (isClosed() || !m_appInnerDatasource) return;
    // The marked row (the language in effect) has no tap action.
    const l10n::AppLocale chosen(languageCode);
    // Both sides go through AppLocale, so this test agrees with the selected mark computed in
    // rows().
    if (chosen.languageCode() == l10n::AppLocale::fromName(S::currentLocaleName()).languageCode()) return;
    m_appInnerDatasource->add(AppEvent::changeLocale(chosen));
}
