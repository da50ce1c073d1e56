// The page of route "referral": a new ReferralBloc with `started`.
#pragma once

#include "features/referral/presentation/bloc/referral_bloc.h"
#include "features/shared/presentation/injector.h"

#include <QQmlEngine>

// Gives QML a ReferralBloc taken from the registry. The `started` event is added as part of taking
// it, so the rewards begin to load without a request from the page.
class ReferralInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReferralBloc* bloc READ bloc NOTIFY blocChanged)

public:
    using Injector::Injector;

    ReferralBloc* bloc() const { return blocAs<ReferralBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override {
        return takeFromRegistry<ReferralBloc>([](ReferralBloc& b) { b.add(ReferralEvent::started()); });
    }
};
