/*
 * Answers whether the three password texts may be submitted, and sends them as one model through
 * loading to failure or success. The check and the sending are separate calls, and the message
 * switch shares the event handler.
 */
#include "features/change_password/presentation/bloc/change_password_bloc.h"

#include "features/auth/presentation/validators/credential_validators.h"
#include "features/profile/domain/usecases/profile_use_cases.h"

ChangePasswordBloc::ChangePasswordBloc(std::shared_ptr<ChangePasswordUseCase> changePassword)
    : AccountFormBloc(ChangePasswordState{}), m_changePassword(std::move(changePassword)) {}

// No value from validatePassword means acceptable. A new password "abcdefg" has 7 code points,
// under the minimum of 8, so the answer is false even when the repetition matches.
bool ChangePasswordBloc::canChange(const QString& current, const QString& newPassword, const QString& repeat) const {
    return !current.isEmpty() && !PasswordValidator::validatePassword(newPassword) && repeat == newPassword;
}

void ChangePasswordBloc::changePassword(const QString& current, const QString& newPassword, const QString& repeat) {
    add(ChangePasswordEvent::change(ChangePasswordModel{current, newPassword, repeat}));
}

QCoro::Task<void> ChangePasswordBloc::onEvent(ChangePasswordEvent event) {
    auto* change = std::get_if<ChangePasswordEvent::Change>(&event.value);
    if (!change) {
        emitState(ChangePasswordState{state().form.switchedMessage()});
        co_return;
    }
    QPointer<ChangePasswordBloc> self(this);
    auto useCase = m_changePassword;
    ChangePasswordModel model = change->model;
    emitState(ChangePasswordState{state().form.loading()});
    Result<void> result = co_await useCase->call(std::move(model));
    // The bloc may have been destroyed or closed during the call; its state is touched only after
    // both are ruled out.
    if (!self || isClosed()) co_return;
    if (!result) {
        emitState(ChangePasswordState{state().form.failed(result.error())});
        co_return;
    }
    // Clears loading and keeps the showMessage value current after the await.
    emitState(ChangePasswordState{AccountFormState{false, std::nullopt, state().form.showMessage}});
}
