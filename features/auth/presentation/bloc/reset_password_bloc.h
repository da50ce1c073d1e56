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

// moc is shown the QObject class beneath the template (the meta-object is
// the same at run time), so that the QML tools know the inherited members.
#ifdef Q_MOC_RUN
class ResetPasswordBloc : public AccountFormBlocBase {
#else
class ResetPasswordBloc : public AccountFormBloc<ResetPasswordEvent, ResetPasswordState> {
#endif
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("state holders come from injectors")
    Q_PROPERTY(bool mailWasSent READ mailWasSent NOTIFY mailWasSentChanged)

public:
    explicit ResetPasswordBloc(std::shared_ptr<ResetPasswordUseCase> resetPassword);

    bool mailWasSent() const {
        return state().mailWasSent;
    }
    // The reset and resend controls: the address trimmed and in lower case;
    // a blank field sends nothing.
    Q_INVOKABLE void resetPassword(const QString& email);
    void switchMessage() override {
        add(ResetPasswordEvent::switchMessage());
    }

signals:
    void mailWasSentChanged();

protected:
    QCoro::Task<void> onEvent(ResetPasswordEvent event) override;
    void screenTransition(const ResetPasswordState& previous, const ResetPasswordState& next) override {
        if (previous.mailWasSent != next.mailWasSent) emit mailWasSentChanged();
    }

private:
    std::shared_ptr<ResetPasswordUseCase> m_resetPassword;
};
