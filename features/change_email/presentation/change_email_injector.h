// The page entry of route "change-email".
#pragma once

#include <QQmlEngine>

#include "features/change_email/presentation/bloc/change_email_bloc.h"
#include "features/shared/presentation/injector.h"

// Supplies the page with its ChangeEmailBloc: create() takes it from the registry, and typedBloc()
// exposes it to QML under its concrete type, so that changeEmail can be called.
class ChangeEmailInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ChangeEmailBloc* bloc READ typedBloc NOTIFY blocChanged)
public:
    using Injector::Injector;
    ChangeEmailBloc* typedBloc() const { return blocAs<ChangeEmailBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override { return takeFromRegistry<ChangeEmailBloc>({}); }
};
