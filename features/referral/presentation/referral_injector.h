// The page of route "referral": a new ReferralBloc with `started`, and the
// two share actions.
#pragma once

#include "features/referral/presentation/bloc/referral_bloc.h"
#include "features/referral/presentation/referral_share.h"
#include "features/shared/presentation/injector.h"

#include <QQmlEngine>

class ReferralInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ReferralBloc* bloc READ bloc NOTIFY blocChanged)

public:
    using Injector::Injector;

    ReferralBloc* bloc() const { return blocAs<ReferralBloc>(); }

    Q_INVOKABLE void shareLink();
    Q_INVOKABLE void shareQr();

protected:
    std::shared_ptr<BlocBase> create() override;

private:
    std::shared_ptr<ReferralShare> m_share;
};
