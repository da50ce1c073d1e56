// The application's lifecycle states and the event that the root view
// publishes on `LifecycleInnerDatasource` at every change.
#pragma once

#include <QString>

// Pairs a lifecycle state with the value type that carries it; the event's text is built around
// the state's own.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

inline QString toString(AppLifecycleState state) {
    switch (state) {
    case AppLifecycleState::resumed: return QStringLiteral("AppLifecycleState.resumed");
    case AppLifecycleState::inactive: return QStringLiteral("AppLifecycleState.inactive");
    case AppLifecycleState::hidden: return QStringLiteral("AppLifecycleState.hidden");
    case AppLifecycleState::paused: return QStringLiteral("AppLifecycleState.paused");
    case AppLifecycleState::detached: return QStringLiteral("AppLifecycleState.detached");
    }
    // Reached only by a value cast from outside the five enumerators; the null string then leaves
    // the event's text as `AppLifecycleEvent.change(state: )`.
    return {};
}

struct AppLifecycleEvent {
    AppLifecycleState state;

    static AppLifecycleEvent change(AppLifecycleState state) { return {state}; }

    QString toString() const {
        // The leading `::` is required, since the member `toString` hides the free function here.
        return QStringLiteral("AppLifecycleEvent.change(state: ") + ::toString(state) + QStringLiteral(")");
    }
    bool operator==(const AppLifecycleEvent&) const = default;
};
