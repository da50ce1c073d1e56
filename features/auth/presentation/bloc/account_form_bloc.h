// What the sign-in, registration, reset and change screens share: a call is
// running (`isLoading`), the failure of the last call, and the one-shot flag
// that asks the page to show it (`showMessage`).
//
// The page reacts to `failureToShow`, raised when a new state has
// `showMessage` true with a failure while the state before had it false: it
// first calls `switchMessage()` (which lowers the flag again) and then shows
// the text in the error dialog, so every failed attempt shows its dialog,
// also when it equals the one before.
#pragma once

#include <QQmlEngine>

#include "core/errors/failure.h"
#include "features/shared/presentation/bloc/bloc.h"
#include "features/shared/presentation/bloc/failure_of.h"

#include <optional>

struct AccountFormState {
    bool isLoading = false;
    std::optional<Failure> failure;
    bool showMessage = false;

    AccountFormState loading() const {
        AccountFormState next = *this;
        next.isLoading = true;
        return next;
    }
    AccountFormState failed(Failure f) const { return AccountFormState{false, std::move(f), true}; }
    AccountFormState switchedMessage() const { return AccountFormState{isLoading, failure, !showMessage}; }

    // The page's listener condition.
    static bool raisesFailure(const AccountFormState& previous, const AccountFormState& next) {
        return !previous.showMessage && next.showMessage && next.failure.has_value();
    }

    bool operator==(const AccountFormState&) const = default;
};

class AccountFormBlocBase : public BlocBase {
    Q_OBJECT
    QML_NAMED_ELEMENT(AccountFormBloc)
    QML_UNCREATABLE("state holders come from injectors")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool showMessage READ showMessage NOTIFY showMessageChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY textsChanged)

public:
    using BlocBase::BlocBase;

    virtual const AccountFormState& formState() const = 0;
    bool isLoading() const { return formState().isLoading; }
    bool showMessage() const { return formState().showMessage; }
    QString failureText() const { return formState().failure ? formState().failure->getMessage() : QString(); }

    // Adds the screen's switch-message event.
    Q_INVOKABLE virtual void switchMessage() = 0;

signals:
    // A failure is due on screen (see above); `text` is its message.
    void failureToShow(const QString& text);
    // Each follows its own property, only when its value changed.
    void loadingChanged();
    void showMessageChanged();

protected:
    // The notifications of a published form state; called by
    // AccountFormBloc before the screen's own `formTransition`.
    void formTransition(const AccountFormState& previous, const AccountFormState& next) {
        if (previous.isLoading != next.isLoading) emit loadingChanged();
        if (previous.showMessage != next.showMessage) emit showMessageChanged();
        if (AccountFormState::raisesFailure(previous, next)) emit failureToShow(next.failure->getMessage());
    }
};

// A state holder whose state carries an AccountFormState in `form`.
template <typename Event, typename State>
class AccountFormBloc : public Bloc<Event, State, AccountFormBlocBase> {
public:
    using Bloc<Event, State, AccountFormBlocBase>::Bloc;
    const AccountFormState& formState() const override { return this->state().form; }

protected:
    void onTransition(const State& previous, const State& next) override {
        this->formTransition(previous.form, next.form);
        screenTransition(previous, next);
    }
    // The notifications of the screen's own values.
    virtual void screenTransition(const State& /*previous*/, const State& /*next*/) {}
};
