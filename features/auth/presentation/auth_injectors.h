// The page entries of the signed-out screens: each takes a new state holder
// from the registry when its page is complete and closes it with the page.
#pragma once

#include <QQmlEngine>

#include "features/auth/presentation/bloc/login_by_email_bloc.h"
#include "features/auth/presentation/bloc/registration_bloc.h"
#include "features/auth/presentation/bloc/reset_password_bloc.h"
#include "features/auth/presentation/bloc/welcome_bloc.h"
#include "features/shared/presentation/injector.h"

// Route "welcome": adds WelcomeEvent.init.
class WelcomeInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WelcomeBloc* bloc READ typedBloc NOTIFY blocChanged)
public:
    using Injector::Injector;
    WelcomeBloc* typedBloc() const { return blocAs<WelcomeBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override {
        return takeFromRegistry<WelcomeBloc>([](WelcomeBloc& b) { b.add(WelcomeEvent::init()); });
    }
};

// Route "login-by-email": no start event.
class WelcomeBackInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LoginByEmailBloc* bloc READ typedBloc NOTIFY blocChanged)
public:
    using Injector::Injector;
    LoginByEmailBloc* typedBloc() const { return blocAs<LoginByEmailBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override { return takeFromRegistry<LoginByEmailBloc>({}); }
};

// Route "registration-by-email".
class EmailRegistrationInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RegistrationBloc* bloc READ typedBloc NOTIFY blocChanged)
public:
    using Injector::Injector;
    RegistrationBloc* typedBloc() const { return blocAs<RegistrationBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override { return takeFromRegistry<RegistrationBloc>({}); }
};

// Route "reset-password".
class ResetPasswordInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ResetPasswordBloc* bloc READ typedBloc NOTIFY blocChanged)
public:
    using Injector::Injector;
    ResetPasswordBloc* typedBloc() const { return blocAs<ResetPasswordBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override { return takeFromRegistry<ResetPasswordBloc>({}); }
};
