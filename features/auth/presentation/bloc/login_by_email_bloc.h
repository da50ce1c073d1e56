// The login by e-mail screen: signs in with address and password; after a
// successful login applies the referral that waited for the sign-in.
#pragma once

#include <QQmlEngine>

#include "features/auth/presentation/bloc/account_form_bloc.h"

#include <QString>

#include <memory>
#include <variant>

class AppInnerDatasource;
class AppsFlyerService;
class FirebaseLoginUseCase;
class GoogleRepository;
class LoggerService;
class LoginByEmailUseCase;
class ReferralService;

struct LoginByEmailState {
    AccountFormState form;
    bool operator==(const LoginByEmailState&) const = default;
};

struct LoginByEmailEvent {
    struct EmailLogin {
        QString email;
        QString password;
    };
    struct SwitchMessage {};
    struct GoogleLogin {};
    std::variant<EmailLogin, SwitchMessage, GoogleLogin> value;

    static LoginByEmailEvent emailLoginEvent(QString email, QString password) {
        return {EmailLogin{std::move(email), std::move(password)}};
    }
    static LoginByEmailEvent switchMessage() { return {SwitchMessage{}}; }
    static LoginByEmailEvent googleLogin() { return {GoogleLogin{}}; }
};

// moc is shown the QObject class beneath the template (the meta-object is
// the same at run time), so that the QML tools know the inherited members.
#ifdef Q_MOC_RUN
class LoginByEmailBloc : public AccountFormBlocBase {
#else
class LoginByEmailBloc : public AccountFormBloc<LoginByEmailEvent, LoginByEmailState> {
#endif
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("state holders come from injectors")

public:
    LoginByEmailBloc(std::shared_ptr<LoginByEmailUseCase> login, std::shared_ptr<FirebaseLoginUseCase> firebaseLogin,
                     std::shared_ptr<LoggerService> logger, std::shared_ptr<AppInnerDatasource> appInner,
                     std::shared_ptr<GoogleRepository> googleRepository, std::shared_ptr<ReferralService> referral,
                     std::shared_ptr<AppsFlyerService> appsFlyer);

    // The log-in button: the address is sent trimmed and in lower case, the
    // password exactly as typed.
    Q_INVOKABLE void login(const QString& email, const QString& password);
    Q_INVOKABLE void loginByGoogle() {
        add(LoginByEmailEvent::googleLogin());
    }
    void switchMessage() override {
        add(LoginByEmailEvent::switchMessage());
    }

protected:
    QCoro::Task<void> onEvent(LoginByEmailEvent event) override;

private:
    QCoro::Task<void> emailLogin(LoginByEmailEvent::EmailLogin event);
    QCoro::Task<void> googleLogin();

    std::shared_ptr<LoginByEmailUseCase> m_login;
    std::shared_ptr<FirebaseLoginUseCase> m_firebaseLogin;
    std::shared_ptr<LoggerService> m_logger;
    std::shared_ptr<AppInnerDatasource> m_appInner;
    std::shared_ptr<GoogleRepository> m_googleRepository;
    std::shared_ptr<ReferralService> m_referral;
    std::shared_ptr<AppsFlyerService> m_appsFlyer;
};
