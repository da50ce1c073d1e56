/*
 * Drives the registration screen: submit adds an event, and onEvent reads the stored referral,
 * signs up with it and publishes the outcome. The referral is cleared only after a successful
 * sign-up, so a failed attempt can be repeated with it. The file also decides when the form may be
 * sent and builds the pages of the legal documents.
 */
#include "features/auth/presentation/bloc/registration_bloc.h"

#include "build_settings.h"
#include "core/services/logger/logger_service.h"
#include "features/shared/domain/web_view_params.h"
#include "core/services/platform/apps_flyer_service.h"
#include "features/auth/domain/repositories/auth_repository.h"
#include "features/auth/presentation/validators/credential_validators.h"

RegistrationBloc::RegistrationBloc(std::shared_ptr<SignUpUseCase> signUp, std::shared_ptr<AppsFlyerService> appsFlyer,
                                   std::shared_ptr<LoggerService> logger)
    : AccountFormBloc(RegistrationState{}),
      m_signUp(std::move(signUp)),
      m_appsFlyer(std::move(appsFlyer)),
      m_logger(std::move(logger)) {}

void RegistrationBloc::submit(const QString& email, const QString& password) {
    // Both referral fields start empty here; onEvent fills them from the store just before the
    // call.
    add(RegistrationEvent::registration(SignUpEntity{credentials::trimmed(email).toLower(), password, {}, {}}));
}

bool RegistrationBloc::canSubmit(const QString& email, const QString& password, const QString& repeat, bool terms,
                                 bool privacy, bool bandwidth) const {
    // The validators give a result when something is wrong, so a negated result means the input
    // passed. The repetition is compared exactly, including case and blanks.
    return !EmailValidator::validateEmail(email) && !PasswordValidator::validatePassword(password) &&
           repeat == password && terms && privacy && bandwidth;
}

QString RegistrationBloc::legalUrl(const QString& path) {
    // Every trailing slash is removed because the paths bring their own leading one: a base ending
    // in two slashes loses both, and "/legal/tos" then follows with a single slash.
    QString base = QString::fromUtf8(buildsettings::kLegalBaseUrl);
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + path;
}

QVariant RegistrationBloc::legalPage(const QString& document) const {
    WebViewParams params;
    if (document == QLatin1String("tos")) {
        params = {legalUrl(QStringLiteral("/legal/tos")), QStringLiteral("Terms & Conditions")};
    } else if (document == QLatin1String("privacy")) {
        params = {legalUrl(QStringLiteral("/legal/privacy")), QStringLiteral("Privacy Policy")};
    } else if (document == QLatin1String("bandwidth")) {
        params = {legalUrl(QStringLiteral("/legal/bandwidth")), QStringLiteral("Bandwidth Policy")};
    } else {
        // An unknown document name gives an invalid QVariant, so a caller can tell it from a page.
        return {};
    }
    return QVariant::fromValue(params);
}

QCoro::Task<void> RegistrationBloc::onEvent(RegistrationEvent event) {
    auto* registration = std::get_if<RegistrationEvent::Registration>(&event.value);
    if (!registration) {
        emitState(RegistrationState{state().form.switchedMessage()});
        co_return;
    }
    // The object may be destroyed during any await below, so the services are held in locals and
    // self is tested before the state is touched again.
    QPointer<RegistrationBloc> self(this);
    auto signUp = m_signUp;
    auto appsFlyer = m_appsFlyer;
    auto logger = m_logger;
    SignUpEntity entity = registration->entity;
    // Published before the referral is read, so loading covers that wait as well as the sign-up.
    emitState(RegistrationState{state().form.loading()});
    ReferralData referral;
    try {
        referral = co_await appsFlyer->getStoredReferralData();
    } catch (...) {
        // A referral that cannot be read does not stop the registration; it goes on with default
        // referral data.
        referral = ReferralData{};
    }
    entity.referralCode = referral.referralCode;
    entity.referrerUserId = referral.referrerId;
    logger->log(QStringLiteral("📝 RegistrationBloc: Signing up with referral - code: ") +
                entity.referralCode.value_or(QStringLiteral("null")) + QStringLiteral(", referrer: ") +
                entity.referrerUserId.value_or(QStringLiteral("null")));
    std::exception_ptr error;
    try {
        co_await signUp->call(entity);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // The failure is converted once, for both the log and the screen. Logging comes before the
        // liveness test because it needs no member, so a failure is recorded even after the page
        // has closed.
        const Failure failure = failureOf(error);
        logger->log(QStringLiteral("❌ RegistrationBloc: Sign-up failed - ") + failure.toString());
        if (!self || isClosed()) co_return;
        emitState(RegistrationState{state().form.failed(failure)});
        co_return;
    }
    logger->log(QStringLiteral("✅ RegistrationBloc: Sign-up successful"));
    // Runs before the liveness test, so a used referral is cleared even when the page closed
    // during the sign-up.
    co_await appsFlyer->clearStoredReferralData();
    if (!self || isClosed()) co_return;
    // Starts from the current form and lowers only isLoading, leaving the failure and the message
    // flag as they are.
    AccountFormState done = state().form;
    done.isLoading = false;
    emitState(RegistrationState{done});
}
