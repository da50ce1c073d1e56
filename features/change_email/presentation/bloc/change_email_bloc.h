// The change e-mail screen: sends the new address; a success only ends the
// loading state (the held profile already carries the address).
#pragma once

#include <QQmlEngine>

#include "features/auth/presentation/bloc/account_form_bloc.h"

#include <QString>

#include <memory>
#include <variant>

class ChangeEmailUseCase;

struct ChangeEmailState {
    AccountFormState form;
    bool operator==(const ChangeEmailState&) const = default;
};

struct ChangeEmailEvent {
    struct Change {
        QString email;
        bool operator==(const Change&) const = default;
    };
    struct SwitchMessage {
        bool operator==(const SwitchMessage&) const = default;
    };
    std::variant<Change, SwitchMessage> value;

    static ChangeEmailEvent change(QString email) { return {Change{std::move(email)}}; }
    static ChangeEmailEvent switchMessage() { return {SwitchMessage{}}; }
    bool operator==(const ChangeEmailEvent&) const = default;
};

// moc is shown the QObject class beneath the template (the meta-object is
// the same at run time), so that the QML tools know the inherited members.
#ifdef Q_MOC_RUN
class ChangeEmailBloc : public AccountFormBlocBase {
#else
class ChangeEmailBloc : public AccountFormBloc<ChangeEmailEvent, ChangeEmailState> {
#endif
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("state holders come from injectors")

public:
    explicit ChangeEmailBloc(std::shared_ptr<ChangeEmailUseCase> changeEmail);

    // The Update button: trimmed and lower-cased; an address that fails the
    // e-mail check is not sent.
    Q_INVOKABLE void changeEmail(const QString& email);
    void switchMessage() override {
        add(ChangeEmailEvent::switchMessage());
    }

protected:
    QCoro::Task<void> onEvent(ChangeEmailEvent event) override;

private:
    std::shared_ptr<ChangeEmailUseCase> m_changeEmail;
};
