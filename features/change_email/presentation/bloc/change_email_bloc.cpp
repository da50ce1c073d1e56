/*
 * Checks and normalises the new address before queuing it, then carries the request through
 * loading to failure or success. The same handler also serves the message switch, which sends
 * nothing.
 */
#include "features/change_email/presentation/bloc/change_email_bloc.h"

#include "features/auth/presentation/validators/credential_validators.h"
#include "features/profile/domain/usecases/profile_use_cases.h"

ChangeEmailBloc::ChangeEmailBloc(std::shared_ptr<ChangeEmailUseCase> changeEmail)
    : AccountFormBloc(ChangeEmailState{}), m_changeEmail(std::move(changeEmail)) {}

void ChangeEmailBloc::changeEmail(const QString& email) {
    const QString address = credentials::trimmed(email).toLower();
    if (EmailValidator::validateEmail(address)) return;
    add(ChangeEmailEvent::change(address));
}

QCoro::Task<void> ChangeEmailBloc::onEvent(ChangeEmailEvent event) {
    auto* change = std::get_if<ChangeEmailEvent::Change>(&event.value);
    if (!change) {
        emitState(ChangeEmailState{state().form.switchedMessage()});
        co_return;
    }
    QPointer<ChangeEmailBloc> self(this);
    // The handler's own reference keeps the use case alive if the bloc goes away during the call.
    auto useCase = m_changeEmail;
    const QString email = change->email;
    emitState(ChangeEmailState{state().form.loading()});
    Result<void> result = co_await useCase->call(email);
    if (!self || isClosed()) co_return;
    if (!result) {
        emitState(ChangeEmailState{state().form.failed(result.error())});
        co_return;
    }
    // showMessage is read after the await, so the value current at that moment is kept.
    emitState(ChangeEmailState{AccountFormState{false, std::nullopt, state().form.showMessage}});
}
