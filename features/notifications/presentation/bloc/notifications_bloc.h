// The notifications screen's state holder: one switch that lives only here.
// It starts off with every new screen; changing it writes nothing and tells
// no other part.
#pragma once

#include "features/shared/presentation/bloc/bloc.h"
#include "features/shared/presentation/injector.h"

#include <QQmlEngine>
#include <QString>

#include <variant>

struct NotificationsEvent {
    // Spelt as the system names it.
    struct SwitcNotification {
        bool operator==(const SwitcNotification&) const = default;
    };
    using Variant = std::variant<SwitcNotification>;
    Variant value;

    static NotificationsEvent switcNotification() { return {SwitcNotification{}}; }
    bool operator==(const NotificationsEvent&) const = default;
};

struct NotificationsState {
    bool enabled = false;

    static NotificationsState initial(bool enabled = false) { return {enabled}; }
    bool operator==(const NotificationsState&) const = default;
};

class NotificationsBloc : public Bloc<NotificationsEvent, NotificationsState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from NotificationsInjector")
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)

public:
    explicit NotificationsBloc(QObject* parent = nullptr) : Bloc(NotificationsState::initial(), parent) {}

    bool enabled() const { return state().enabled; }
    Q_INVOKABLE void switchNotification() { add(NotificationsEvent::switcNotification()); }

signals:
    void enabledChanged();

protected:
    void onTransition(const NotificationsState& previous, const NotificationsState& next) override {
        if (previous.enabled != next.enabled) emit enabledChanged();
    }
    QCoro::Task<void> onEvent(NotificationsEvent /*event*/) override {
        emitState(NotificationsState::initial(!state().enabled));
        co_return;
    }
};

// The page of route "notifications": a new state holder, no first event.
class NotificationsInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NotificationsBloc* bloc READ bloc NOTIFY blocChanged)

public:
    NotificationsBloc* bloc() const { return blocAs<NotificationsBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override { return takeFromRegistry<NotificationsBloc>({}); }
};
