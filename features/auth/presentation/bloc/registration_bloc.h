// The registration screen: signs up with address and password, passing the
// referral that waits in the secure store, and clears it after a success.
// Every failure, "policy not accepted" included, is shown on this screen: a
// refused sign-up stores no tokens, so no signed-in page could follow.
#pragma once

#include <QQmlEngine>

#include "features/auth/domain/entities/auth_entities.h"
#include "features/auth/presentation/bloc/account_form_bloc.h"

#include <QVariant>

#include <memory>
#include <variant>

class AppsFlyerService;
class LoggerService;
class SignUpUseCase;

struct RegistrationState {
    AccountFormState form;
    bool operator==(const RegistrationState&) const = default;
};

struct RegistrationEvent {
    struct Registration {
        SignUpEntity entity;
    };
    struct SwitchMessage {};
    std::variant<Registration, SwitchMessage> value;

    static RegistrationEvent registration(SignUpEntity entity) { return {Registration{std::move(entity)}}; }
    static RegistrationEvent switchMessage() { return {SwitchMessage{}}; }
};

// moc is shown the QObject class beneath the template (the meta-object is
// the same at run time), so that the QML tools know the inherited members.
#ifdef Q_MOC_RUN
class RegistrationBloc : public AccountFormBlocBase {
#else
class RegistrationBloc : public AccountFormBloc<RegistrationEvent, RegistrationState> {
#endif
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("state holders come from injectors")

public:
    RegistrationBloc(std::shared_ptr<SignUpUseCase> signUp, std::shared_ptr<AppsFlyerService> appsFlyer,
                     std::shared_ptr<LoggerService> logger);

    // The submit button: the address trimmed and in lower case, the
    // password as typed.
    Q_INVOKABLE void submit(const QString& email, const QString& password);
    // Whether "Sign up" is enabled: a well-formed address, a password that
    // passes the password check, an equal repetition and the three ticks.
    Q_INVOKABLE bool canSubmit(const QString& email, const QString& password, const QString& repeat, bool terms,
                               bool privacy, bool bandwidth) const;
    // The web view page of a legal document ("tos", "privacy", "bandwidth"):
    // a WebViewParams with the service's address and the page title.
    Q_INVOKABLE QVariant legalPage(const QString& document) const;

    // The legal document's address: the service's website with its path.
    static QString legalUrl(const QString& path);

    void switchMessage() override {
        add(RegistrationEvent::switchMessage());
    }

protected:
    QCoro::Task<void> onEvent(RegistrationEvent event) override;

private:
    std::shared_ptr<SignUpUseCase> m_signUp;
    std::shared_ptr<AppsFlyerService> m_appsFlyer;
    std::shared_ptr<LoggerService> m_logger;
};
