// The base of every state holder.
//
// A state holder keeps one immutable state value and publishes a new one only
// when it differs by value from the current one (`stateChanged`). Events are
// added with `add`; each is handled by `onEvent` on a later turn of the event
// loop, in the order added; handlers of different events run concurrently
// (each runs to its next wait). Errors escaping a handler go to the error
// zone. A closed holder ignores every event and publishes nothing more.
//
// A screen's holder is taken from the registry by the page's injector
// (injector.h) as the page begins to be built, so the page may bind its
// values without a null guard (`readonly property XBloc bloc: injector.bloc`).
//
// A concrete holder derives from `Bloc<Event, State>`, adds Q_OBJECT, exposes
// its state to QML as a Q_GADGET property notified by `stateChanged`, and
// offers Q_INVOKABLE methods that add events. A handler changes the state
// with `update([&](State& next) { next.loading = true; })` (copy, change,
// publish) or publishes a whole new one with `emitState`.
//
// Texts that a holder formats in C++ (labels, country names, dates, plan
// names) depend on the language as well as on the state: such a property is
// notified by `textsChanged`, which follows every published state and every
// change of language (then `onLanguageChanged` runs first, for a holder that
// keeps formatted texts of its own). A closed holder follows neither.
#pragma once

#include "core/l10n/language_notifier.h"
#include "core/utils/error_zone.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimer>

#include <utility>

class BlocBase : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("state holders come from injectors")
    Q_PROPERTY(bool isClosed READ isClosed NOTIFY closedChanged)

public:
    explicit BlocBase(QObject* parent = nullptr) : QObject(parent) {
        connect(&l10n::LanguageNotifier::instance(), &l10n::LanguageNotifier::languageChanged, this, [this] {
            if (m_closed) return;
            onLanguageChanged();
            emit textsChanged();
        });
    }

    bool isClosed() const { return m_closed; }

    // Closes the holder: `onClose` runs first (cancel subscriptions there),
    // then no event is handled and no state is published any more.
    Q_INVOKABLE void close() {
        if (m_closed) return;
        onClose();
        m_closed = true;
        emit closedChanged();
    }

signals:
    void stateChanged();
    void closedChanged();
    // The texts formatted in C++ are to be read again: a state was
    // published or the language changed.
    void textsChanged();

protected:
    virtual void onClose() {}
    // The language changed (the holder is open): rebuild the texts the
    // holder keeps; `textsChanged` follows.
    virtual void onLanguageChanged() {}

private:
    bool m_closed = false;
};

// `Base` is BlocBase or a QObject class derived from it that adds the
// properties several screens share.
template <typename Event, typename State, typename Base = BlocBase>
class Bloc : public Base {
public:
    explicit Bloc(State initial, QObject* parent = nullptr) : Base(parent), m_state(std::move(initial)) {}
    using BlocBase::isClosed;

    const State& state() const { return m_state; }

    // Queues an event for its handler; ignored once closed.
    void add(Event event) {
        if (isClosed()) return;
        QPointer<BlocBase> self(this);
        QTimer::singleShot(0, this, [this, self, event = std::move(event)]() mutable {
            if (!self || isClosed()) return;
            errorzone::launch(onEvent(std::move(event)), this->metaObject()->className());
        });
    }

protected:
    // Handles one event. The coroutine must check `isClosed()` (and guard
    // `this` with a QPointer) after each wait before it touches the holder.
    virtual QCoro::Task<void> onEvent(Event event) = 0;

    // Publishes `state` unless it equals the current state or the holder is
    // closed. Returns whether it was published.
    bool emitState(State state) {
        if (isClosed() || state == m_state) return false;
        State previous = std::exchange(m_state, std::move(state));
        onTransition(previous, m_state);
        emit this->stateChanged();
        emit this->textsChanged();
        return true;
    }

    // Publishes a copy of the current state changed by `change`, a function
    // taking `State&` (as emitState: not when equal or closed). Returns
    // whether it was published.
    template <typename Change>
    bool update(Change&& change) {
        State next = m_state;
        std::forward<Change>(change)(next);
        return emitState(std::move(next));
    }

    // Called for every published state, before `stateChanged`.
    virtual void onTransition(const State& /*previous*/, const State& /*next*/) {}

private:
    State m_state;
};
