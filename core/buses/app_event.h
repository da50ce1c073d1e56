// Events of the root state holder `AppBloc`.
#pragma once

#include "core/navigation/app_routes.h"
#include "core/l10n/app_locale.h"

#include <QString>

#include <variant>

// Carries exactly one of four events in a variant, together with the data that event needs. The
// static functions build an event, and whoever receives it finds out which one it is from the
// variant. Comparison and the text form both follow the alternative held.
struct AppEvent {
    struct Init {
        // An event without data equals any other of its type; the variant's comparison needs this
        // operator on each alternative.
        bool operator==(const Init&) const = default;
    };
    struct SwitchNavigation {
        AppRoutes initialLocation;
        bool operator==(const SwitchNavigation&) const = default;
    };
    struct ChangeLocale {
        l10n::AppLocale locale;
        bool operator==(const ChangeLocale&) const = default;
    };
    struct InitializeAuthenticatedApp {
        bool operator==(const InitializeAuthenticatedApp&) const = default;
    };
    using Variant = std::variant<Init, SwitchNavigation, ChangeLocale, InitializeAuthenticatedApp>;

    // A default-constructed event holds Init, the first alternative.
    Variant value;

    static AppEvent init() { return {Init{}}; }
    static AppEvent switchNavigation(AppRoutes initialLocation) { return {SwitchNavigation{initialLocation}}; }
    static AppEvent changeLocale(l10n::AppLocale locale) { return {ChangeLocale{std::move(locale)}}; }
    static AppEvent initializeAuthenticatedApp() { return {InitializeAuthenticatedApp{}}; }

    QString toString() const {
        // One overload for each alternative: a new event type without a matching one here does not
        // compile.
        struct Visitor {
            QString operator()(const Init&) const { return QStringLiteral("AppEvent.init()"); }
            QString operator()(const SwitchNavigation& e) const {
                return QStringLiteral("AppEvent.switchNavigation(initialLocation: ") +
                       approutes::toString(e.initialLocation) + QStringLiteral(")");
            }
            QString operator()(const ChangeLocale& e) const {
                return QStringLiteral("AppEvent.changeLocale(locale: ") + e.locale.toString() + QStringLiteral(")");
            }
            QString operator()(const InitializeAuthenticatedApp&) const {
                return QStringLiteral("AppEvent.initializeAuthenticatedApp()");
            }
        };
        return std::visit(Visitor{}, value);
    }

    // Compares the alternative first and then its data, so two locale changes are equal only when
    // their locales are.
    bool operator==(const AppEvent&) const = default;
};
