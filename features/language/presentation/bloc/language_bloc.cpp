#include "features/language/presentation/bloc/language_bloc.h"

#include "core/buses/inner_datasources.h"
#include "core/di/service_registry.h"
#include "core/l10n/app_locale.h"
#include "core/l10n/language_notifier.h"
#include "core/l10n/supported_locales.h"
#include "features/shared/presentation/locale_x.h"
#include "l10n/s.h"

#include <QVariantMap>

namespace languagelist {

QList<LanguageRow> rows(const QString& currentLocaleName) {
    const QString current = l10n::AppLocale::fromName(currentLocaleName).languageCode();
    QList<LanguageRow> out;
    out.reserve(static_cast<qsizetype>(l10n::kSupportedLocaleCodes.size()));
    for (std::string_view code : l10n::kSupportedLocaleCodes) {
        const l10n::AppLocale locale(QString::fromLatin1(code.data(), static_cast<qsizetype>(code.size())));
        out.append({locale.languageCode(), LocaleX::languageByLocale(locale), locale.languageCode() == current});
    }
    return out;
}

}  // namespace languagelist

LanguageInjector::LanguageInjector(QObject* parent) : Injector(parent) {
    connect(&l10n::LanguageNotifier::instance(), &l10n::LanguageNotifier::languageChanged, this,
            &LanguageInjector::rowsChanged);
}

QVariantList LanguageInjector::rows() const {
    QVariantList out;
    for (const LanguageRow& row : languagelist::rows(S::currentLocaleName())) {
        out.append(QVariantMap{{QStringLiteral("languageCode"), row.languageCode},
                               {QStringLiteral("name"), row.name},
                               {QStringLiteral("selected"), row.selected}});
    }
    return out;
}

void LanguageInjector::changeLocale(const QString& languageCode) {
    // The marked row (the language in effect) has no tap action.
    const l10n::AppLocale chosen(languageCode);
    if (chosen.languageCode() == l10n::AppLocale::fromName(S::currentLocaleName()).languageCode()) return;
    ServiceRegistry& registry = ServiceRegistry::instance();
    if (!registry.isRegistered<AppInnerDatasource>()) return;
    registry.get<AppInnerDatasource>()->add(AppEvent::changeLocale(chosen));
}
