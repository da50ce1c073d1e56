// The refer-a-friend page's state holder: loads the rewards that the user's
// invitations earned, once per page, into its reward rows; and the page's two
// share actions (ReferralShare).
#pragma once

#include "features/referral/data/models/referral_models.h"
#include "features/referral/presentation/bloc/reward_rows_model.h"
#include "features/shared/presentation/bloc/bloc.h"

#include <QQmlEngine>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

class LoggerService;
class ReferralService;
class ReferralShare;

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
// The reward rows of a state, in its order.
QList<RewardRowsModel::Row> rewardRowsOf(const ReferralState& state);

// moc is shown the QObject class beneath the template (the meta-object is
// the same at run time), so that the QML tools know the inherited members.
#ifdef Q_MOC_RUN
class ReferralBloc : public BlocBase {
#else
class ReferralBloc : public Bloc<ReferralEvent, ReferralState> {
#endif
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from ReferralInjector")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // rewardRowsOf the state, updated in place.
    Q_PROPERTY(RewardRowsModel* rewards READ rewards CONSTANT)

public:
    ReferralBloc(std::shared_ptr<ReferralService> referralService, std::shared_ptr<LoggerService> loggerService,
                 std::shared_ptr<ReferralShare> share, QObject* parent = nullptr);

    bool isLoading() const {
        return state().isLoading;
    }
    RewardRowsModel* rewards() {
        return &m_rewards;
    }

    // The share buttons: the invitation link, or its QR image (see
    // ReferralShare). Each runs on its own; an error goes to the error
    // zone. Ignored once closed.
    Q_INVOKABLE void shareLink();
    Q_INVOKABLE void shareQr();

signals:
    // isLoading changed.
    void loadingChanged();

protected:
    QCoro::Task<void> onEvent(ReferralEvent event) override;
    void onTransition(const ReferralState& previous, const ReferralState& next) override;

private:
    QCoro::Task<void> onLoadDeferredRewards();

    std::shared_ptr<ReferralService> m_referralService;
    std::shared_ptr<LoggerService> m_loggerService;
    std::shared_ptr<ReferralShare> m_share;
    RewardRowsModel m_rewards;
};
