/*
 * Drives the acceptance page: an event marks the state as loading, awaits the use case and then
 * emits the outcome, and each transition is translated into the signals QML listens to.
 */
#include "features/accept_privacy_policy/presentation/bloc/accept_privacy_policy_bloc.h"

#include "features/accept_privacy_policy/domain/usecases/accept_privacy_policy_use_case.h"
#include "features/shared/presentation/legal_pages.h"

#include <QPointer>

AcceptPrivacyPolicyBloc::AcceptPrivacyPolicyBloc(std::shared_ptr<AcceptPrivacyPolicyUseCase> useCase, QObject* parent)
    : Bloc(AcceptPrivacyPolicyState::initial(), parent), m_useCase(std::move(useCase)) {}

QCoro::Task<void> AcceptPrivacyPolicyBloc::onEvent(AcceptPrivacyPolicyEvent /*event*/) {
    // The bloc may be destroyed during the await; the guarded pointer then turns null.
    QPointer<AcceptPrivacyPolicyBloc> self(this);
    auto useCase = m_useCase;
    emitState({true, state().isAccepted});
    // Stays empty when the call fails, which keeps a failure apart from an answer of false.
    std::optional<bool> accepted;
    try {
        accepted = co_await useCase->call();
    } catch (...) {
        // Not kept and not shown: the page stays and Accept may be pressed again.
    }
    // Must come before any use of state() or emitState(), as both need a living bloc.
    if (!self || isClosed()) co_return;
    // A failure keeps the previous acceptance, while an answer, even false, replaces it.
    emitState({false, accepted.value_or(state().isAccepted)});
}

void AcceptPrivacyPolicyBloc::onTransition(const AcceptPrivacyPolicyState& previous,
                                           const AcceptPrivacyPolicyState& next) {
    // Comparing fields limits each signal to real changes: a failed first attempt goes from
    // loading to idle and emits just loadingChanged.
    if (previous.isLoading != next.isLoading) emit loadingChanged();
    if (previous.isAccepted != next.isAccepted) emit acceptedChanged();
    if (listenWhen(previous, next)) emit accepted();
}

QString AcceptVpnPrivacyPolicyInjector::policyUrl() {
    return legalpages::privacyPolicy();
}

QString AcceptVpnPrivacyPolicyInjector::policySummary() {
    // The summary at the head of the published policy; the full text is on
    // the website.
    return QStringLiteral(
        "Norvane VPN does not log the websites you visit, the content of your traffic or the DNS queries sent "
        "through the tunnel.\n\n"
        "To run the service we keep your e-mail address, your plan, the amount of traffic you use and the time of "
        "your last check-in. The address you connect from is used to route your connection and is not stored with "
        "your account.\n\n"
        "We do not sell or share your data with advertisers. You can delete your account and its data at any time "
        "from the account page.");
}
