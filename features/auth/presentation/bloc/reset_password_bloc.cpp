/*
 * Drives the reset screen: a non-empty address becomes an event, and onEvent requests the mail and
 * publishes loading, then failure or success. The mailWasSent flag is carried through each state
 * and becomes true on success.
 */
#include "features/auth/presentation/bloc/reset_password_bloc.h"

#include "features/auth/domain/repositories/auth_repository.h"
#include "features/auth/presentation/validators/credential_validators.h"

ResetPasswordBloc::ResetPasswordBloc(std::shared_ptr<ResetPasswordUseCase> resetPassword)
    : AccountFormBloc(ResetPasswordState{}), m_resetPassword(std::move(resetPassword)) {}

void ResetPasswordBloc::resetPassword(const QString& email) {
    const QString address = credentials::trimmed(email).toLower();
    // The validator gives a result when no address was entered. The call then ends without an
    // event, so the state stays as it is.
    if (EmailValidator::validateEmailIsEntered(address)) return;
    add(ResetPasswordEvent::sendMailEvent(address));
}

QCoro::Task<void> ResetPasswordBloc::onEvent(ResetPasswordEvent event) {
    auto* send = std::get_if<ResetPasswordEvent::SendMail>(&event.value);
    if (!send) {
        emitState(ResetPasswordState{state().mailWasSent, state().form.switchedMessage()});
        co_return;
    }
    // Tells after the await whether this object still exists.
    QPointer<ResetPasswordBloc> self(this);
    auto useCase = m_resetPassword;
    const QString email = send->email;
    emitState(ResetPasswordState{state().mailWasSent, state().form.loading()});
    std::exception_ptr error;
    try {
        co_await useCase->call(email);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || isClosed()) co_return;
    if (error) {
        // An earlier success stays recorded: if a second request fails, mailWasSent remains true
        // beside the new failure.
        emitState(ResetPasswordState{state().mailWasSent, state().form.failed(failureOf(error))});
        co_return;
    }
    // Success drops any earlier failure and ends loading, but keeps showMessage as it stands.
    emitState(ResetPasswordState{true, AccountFormState{false, std::nullopt, state().form.showMessage}});
}
