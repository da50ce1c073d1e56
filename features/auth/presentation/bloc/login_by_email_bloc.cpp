/*
 * Drives the login screen: the calls from the page add events, and onEvent turns each into work
 * and new states. Both sign-in paths publish a loading state, await their services and then switch
 * loading off, unless the state holder has gone or been closed by then. An e-mail login also
 * applies the stored referral code, and a failure there is logged without turning the login into a
 * failed one.
 */
#include "features/auth/presentation/bloc/login_by_email_bloc.h"

#include "core/services/logger/logger_service.h"
#include "core/services/platform/apps_flyer_service.h"
#include "features/referral/data/repositories/referral_service.h"
#include "features/auth/domain/repositories/auth_repository.h"
#include "features/auth/domain/usecases/firebase_login_use_case.h"
#include "features/auth/domain/repositories/google_repository.h"
#include "features/auth/presentation/validators/credential_validators.h"

LoginByEmailBloc::LoginByEmailBloc(std::shared_ptr<LoginByEmailUseCase> login,
                                   std::shared_ptr<FirebaseLoginUseCase> firebaseLogin,
                                   std::shared_ptr<LoggerService> logger, std::shared_ptr<AppInnerDatasource> appInner,
                                   std::shared_ptr<GoogleRepository> googleRepository,
                                   std::shared_ptr<ReferralService> referral, std::shared_ptr<AppsFlyerService> appsFlyer)
    : AccountFormBloc(LoginByEmailState{}),
      m_login(std::move(login)),
      m_firebaseLogin(std::move(firebaseLogin)),
      m_logger(std::move(logger)),
      m_appInner(std::move(appInner)),
      m_googleRepository(std::move(googleRepository)),
      m_referral(std::move(referral)),
      m_appsFlyer(std::move(appsFlyer)) {}

void LoginByEmailBloc::login(const QString& email, const QString& password) {
    add(LoginByEmailEvent::emailLoginEvent(credentials::trimmed(email).toLower(), password));
}

QCoro::Task<void> LoginByEmailBloc::onEvent(LoginByEmailEvent event) {
    if (auto* login = std::get_if<LoginByEmailEvent::EmailLogin>(&event.value)) {
        // The event was passed by value and belongs to this coroutine, so its texts can be moved
        // out.
        co_await emailLogin(std::move(*login));
    } else if (std::holds_alternative<LoginByEmailEvent::GoogleLogin>(event.value)) {
        co_await googleLogin();
    } else {
        // Flips only showMessage and keeps isLoading and the failure. After a failed attempt this
        // takes the flag from true to false, which the next failure needs to raise failureToShow
        // again.
        emitState(LoginByEmailState{state().form.switchedMessage()});
    }
}

QCoro::Task<void> LoginByEmailBloc::emailLogin(LoginByEmailEvent::EmailLogin event) {
    // This object may be destroyed while a call is awaited; the QPointer then reads null. The
    // services are copied into locals so that the code after an await can use them without
    // touching members.
    QPointer<LoginByEmailBloc> self(this);
    auto useCase = m_login;
    auto logger = m_logger;
    auto referral = m_referral;
    emitState(LoginByEmailState{state().form.loading()});
    // A named value: a temporary inside the awaited call would be
    // destroyed twice (GCC 12).
    LoginEntity entity{event.email, event.password};
    std::exception_ptr error;
    try {
        co_await useCase->call(entity);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // Nothing may be published once the object is gone or closed. The null test has to come
        // first, because isClosed() reads this object.
        if (!self || isClosed()) co_return;
        // failed() sets isLoading to false and showMessage to true in one state, so the page stops
        // its progress display and gets failureToShow together, provided the flag was false
        // before.
        emitState(LoginByEmailState{state().form.failed(failureOf(error))});
        co_return;
    }
    logger->log(QStringLiteral("✅ LoginByEmailBloc: Email login successful"));
    // The error is carried out of the handler because C++ does not allow co_await inside a catch
    // block, and logger->handle is awaited.
    std::exception_ptr referralError;
    try {
        const bool applied = co_await referral->applyStoredReferralCode();
        if (applied) logger->log(QStringLiteral("✅ Referral code applied after email login"));
    } catch (...) {
        referralError = std::current_exception();
    }
    if (referralError) {
        co_await logger->handle(referralError, QStringLiteral("Failed to apply referral code after email login"));
    }
    // Checked only after the referral work, so the stored code is still applied when the page
    // closes during the login.
    if (!self || isClosed()) co_return;
    // Only loading changes. With an earlier failure kept and showMessage false, the new state
    // still has showMessage false, so the old failure raises no second dialog.
    AccountFormState done = state().form;
    done.isLoading = false;
    emitState(LoginByEmailState{done});
}

QCoro::Task<void> LoginByEmailBloc::googleLogin() {
    QPointer<LoginByEmailBloc> self(this);
    auto logger = m_logger;
    auto google = m_googleRepository;
    auto appsFlyer = m_appsFlyer;
    auto firebaseLogin = m_firebaseLogin;
    logger->log(QStringLiteral("🔥 LoginByEmailBloc: Starting Google login"));
    emitState(LoginByEmailState{state().form.loading()});
    std::exception_ptr error;
    // The three awaited steps share one try: the first to throw skips the rest, so no sign-in
    // starts if the preparation or the referral read fails.
    try {
        co_await google->initialize();
        const ReferralData referral = co_await appsFlyer->getStoredReferralData();
        logger->log(QString::fromUtf8("📥 LoginByEmailBloc: Referral data - code: ") +
                    referral.referralCode.value_or(QString::fromLatin1("null")) + QString::fromLatin1(", referrer: ") +
                    referral.referrerId.value_or(QString::fromLatin1("null")));
        FirebaseLoginParams params;
        // Splits into the two scopes "email" and "profile".
        params.scopes = QString::fromLatin1("email,profile").split(QLatin1Char(','));
        params.referralCode = referral.referralCode;
        params.referrerId = referral.referrerId;
        co_await firebaseLogin->call(params);
    } catch (...) {
        error = std::current_exception();
    }
    // Uses only locals, so the failure is logged even when the page has already closed.
    if (error) logger->log(QStringLiteral("❌ LoginByEmailBloc: Login failed - ") + failureOf(error).getMessage());
    if (!self || isClosed()) co_return;
    AccountFormState done = state().form;
    done.isLoading = false;
    emitState(LoginByEmailState{done});
}
