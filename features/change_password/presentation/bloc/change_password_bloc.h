// The change password screen: sends the current password, the new one and
// its repetition, each exactly as typed; a success only ends the loading
// state.
#pragma once

#include <QQmlEngine>

#include "features/auth/presentation/bloc/account_form_bloc.h"
#include "features/profile/domain/entities/change_password_model.h"

#include <memory>
#include <variant>

class ChangePasswordUseCase;

struct ChangePasswordState {
    AccountFormState form;
    bool operator==(const ChangePasswordState&) const = default;
};

struct ChangePasswordEvent {
    struct Change {
        ChangePasswordModel model;
    };
    struct SwitchMessage {};
    std::variant<Change, SwitchMessage> value;

    static ChangePasswordEvent change(ChangePasswordModel model) { return {Change{std::move(model)}}; }
    static ChangePasswordEvent switchMessage() { return {SwitchMessage{}}; }
};

// moc is shown the QObject class beneath the template (the meta-object is
// the same at run time), so that the QML tools know the inherited members.
#ifdef Q_MOC_RUN
class ChangePasswordBloc : public AccountFormBlocBase {
#else
class ChangePasswordBloc : public AccountFormBloc<ChangePasswordEvent, ChangePasswordState> {
#endif
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("state holders come from injectors")

public:
    explicit ChangePasswordBloc(std::shared_ptr<ChangePasswordUseCase> changePassword);

    // Whether Update is enabled: a current password of at least one
    // character, a new password that passes the password check, and a
    // repetition equal to it.
    Q_INVOKABLE bool canChange(const QString& current, const QString& newPassword, const QString& repeat) const;
    // The Update button.
    Q_INVOKABLE void changePassword(const QString& current, const QString& newPassword, const QString& repeat);
    void switchMessage() override {
        add(ChangePasswordEvent::switchMessage());
    }

protected:
    QCoro::Task<void> onEvent(ChangePasswordEvent event) override;

private:
    std::shared_ptr<ChangePasswordUseCase> m_changePassword;
};
