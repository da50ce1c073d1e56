// The password-reset screen: asks the backend for the reset mail; once a
// request was accepted the reset button stays disabled and the resend
// control is offered.
#pragma once

#include <QQmlEngine>

#include "features/auth/presentation/bloc/account_form_bloc.h"

#include <QString>

#include <memory>
#include <variant>

class ResetPasswordUseCase;

struct ResetPasswordState {
    bool mailWasSent = false;
    AccountFormState form;
    bool operator==(const ResetPasswordState&) const = default;
};

struct ResetPasswordEvent {
    struct SendMail {
        QString email;
    };
    struct SwitchMessage {};
    std::variant<SendMail, SwitchMessage> value;

    static ResetPasswordEvent sendMailEvent(QString email) { return {SendMail{std::move(email)}}; }
    static ResetPasswordEvent switchMessage() { return {SwitchMessage{}}; }
};

class ResetPasswordBloc : public AccountFormBloc<ResetPasswordEvent, ResetPasswordState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("state holders come from injectors")
    Q_PROPERTY(bool mailWasSent READ mailWasSent NOTIFY stateChanged)

public:
    explicit ResetPasswordBloc(std::shared_ptr<ResetPasswordUseCase> resetPassword);

    bool mailWasSent() const { return state().mailWasSent; }
    // The reset and resend controls: the address trimmed and in lower case;
    // a blank field sends nothing.
    Q_INVOKABLE void resetPassword(const QString& email);
    void switchMessage() override { add(ResetPasswordEvent::switchMessage()); }

protected:
    QCoro::Task<void> onEvent(ResetPasswordEvent event) override;

private:
    std::shared_ptr<ResetPasswordUseCase> m_resetPassword;
};
