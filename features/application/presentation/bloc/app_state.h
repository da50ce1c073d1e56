// The state of `AppBloc`: the current language and the latest effect.
#pragma once

#include "features/application/presentation/bloc/app_effect.h"
#include "core/l10n/app_locale.h"

#include <QString>

#include <optional>

// An immutable-style value: a change is made by copying the state with one field replaced, which
// leaves earlier states intact. Equality covers both fields, so setting an effect equal to the
// current one gives an equal state, and a listener that compares states sees no change.
struct AppState {
    l10n::AppLocale locale = l10n::AppLocale(QStringLiteral("en"));
    std::optional<AppEffect> appEffect;

    static AppState initial(l10n::AppLocale locale = l10n::AppLocale(QStringLiteral("en")),
                            std::optional<AppEffect> appEffect = std::nullopt) {
        return AppState{std::move(locale), std::move(appEffect)};
    }

    // Copies with one field replaced.
    AppState withLocale(l10n::AppLocale newLocale) const {
        AppState copy = *this;
        copy.locale = std::move(newLocale);
        return copy;
    }
    // Passing std::nullopt clears the effect and keeps the locale, after which the same effect set
    // again makes a different state.
    AppState withEffect(std::optional<AppEffect> effect) const {
        AppState copy = *this;
        copy.appEffect = std::move(effect);
        return copy;
    }

    QString toString() const {
        // The text begins with "AppState.initial" for every state, including later copies, and an
        // absent effect prints as "null".
        return QStringLiteral("AppState.initial(locale: ") + locale.toString() + QStringLiteral(", appEffect: ") +
               (appEffect ? appEffect->toString() : QStringLiteral("null")) + QStringLiteral(")");
    }

    bool operator==(const AppState&) const = default;
};
