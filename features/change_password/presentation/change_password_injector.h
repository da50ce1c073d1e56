// The page entry of route "change-password".
#pragma once

#include <QQmlEngine>

#include "features/change_password/presentation/bloc/change_password_bloc.h"
#include "features/shared/presentation/injector.h"

// Supplies the page with its ChangePasswordBloc: create() takes it from the registry, and
// typedBloc() exposes it to QML under its concrete type, so that canChange and changePassword can
// be called.
class ChangePasswordInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ChangePasswordBloc* bloc READ typedBloc NOTIFY blocChanged)
public:
    using Injector::Injector;
    ChangePasswordBloc* typedBloc() const { return blocAs<ChangePasswordBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override { return takeFromRegistry<ChangePasswordBloc>({}); }
};
