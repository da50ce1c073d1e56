// The refer-a-friend page's state holder: loads the rewards that the user's
// invitations earned, once per page.
#pragma once

#include "features/referral/data/models/referral_models.h"
#include "features/shared/presentation/bloc/bloc.h"

#include <QQmlEngine>
#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>
#include <variant>

class LoggerService;
class ReferralService;

struct ReferralEvent {
    struct Started {
        bool operator==(const Started&) const = default;
    };
    struct LoadDeferredRewards {
        bool operator==(const LoadDeferredRewards&) const = default;
    };
    std::variant<Started, LoadDeferredRewards> value;

    static ReferralEvent started() { return {Started{}}; }
    static ReferralEvent loadDeferredRewards() { return {LoadDeferredRewards{}}; }
    QString toString() const;
    bool operator==(const ReferralEvent&) const = default;
};

struct ReferralState {
    QList<DeferredReward> deferredRewards;
    bool isLoading = false;
    std::optional<QString> errorMessage;

    static ReferralState initial() { return {}; }
    QString toString() const;
    bool operator==(const ReferralState& other) const;
};

// A reward counts as granted when its status is not "pending" (in any
// letter case) and it has been claimed.
bool isRewardGranted(const DeferredReward& reward);

class ReferralBloc : public Bloc<ReferralEvent, ReferralState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from ReferralInjector")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    // Each row: {name: the referrer id, granted: bool}.
    Q_PROPERTY(QVariantList rewards READ rewards NOTIFY stateChanged)

public:
    ReferralBloc(std::shared_ptr<ReferralService> referralService, std::shared_ptr<LoggerService> loggerService,
                 QObject* parent = nullptr);

    bool isLoading() const { return state().isLoading; }
    QVariantList rewards() const;

protected:
    QCoro::Task<void> onEvent(ReferralEvent event) override;

private:
    QCoro::Task<void> onLoadDeferredRewards();

    std::shared_ptr<ReferralService> m_referralService;
    std::shared_ptr<LoggerService> m_loggerService;
};
