/*
 * Turns page events into state, and state into list rows. `started` only queues
 * `loadDeferredRewards`; that handler marks the state as loading, awaits the service and stores
 * the rewards. `onTransition` passes the change on to QML, as a signal for the loading flag and as
 * row edits in the model. Sharing bypasses events and state: it starts separate coroutines on the
 * ReferralShare object.
 */
#include "features/referral/presentation/bloc/referral_bloc.h"

#include "core/services/logger/logger_service.h"
#include "core/utils/error_zone.h"
#include "features/referral/data/repositories/referral_service.h"
#include "features/referral/presentation/referral_share.h"

#include <QPointer>

// The variant has two alternatives, so whatever isn't Started prints as the load event; a third
// one would need its own branch here and in `onEvent`.
QString ReferralEvent::toString() const {
    return std::holds_alternative<Started>(value) ? QStringLiteral("ReferralEvent.started()")
                                                  : QStringLiteral("ReferralEvent.loadDeferredRewards()");
}

bool ReferralState::operator==(const ReferralState& other) const {
    if (isLoading != other.isLoading || errorMessage != other.errorMessage) return false;
    if (deferredRewards.size() != other.deferredRewards.size()) return false;
    // DeferredReward has no operator==, so rewards are compared through their JSON, which holds
    // all their fields. The size check above keeps the index valid in both lists.
    for (qsizetype i = 0; i < deferredRewards.size(); ++i) {
        if (deferredRewards[i].toJson() != other.deferredRewards[i].toJson()) return false;
    }
    return true;
}

QString ReferralState::toString() const {
    QStringList rewards;
    for (const DeferredReward& reward : deferredRewards) rewards << QString::fromStdString(reward.toJson().dump());
    return QStringLiteral("ReferralState.initial(deferredRewards: [") + rewards.join(QStringLiteral(", ")) +
           QStringLiteral("], isLoading: ") + (isLoading ? QStringLiteral("true") : QStringLiteral("false")) +
           QStringLiteral(", errorMessage: ") + errorMessage.value_or(QStringLiteral("null")) + QStringLiteral(")");
}

// Both conditions are needed: "Pending" with a claim time gives false, "claimed" without one gives
// false, and "claimed" with one gives true.
bool isRewardGranted(const DeferredReward& reward) {
    return reward.status.compare(QLatin1String("pending"), Qt::CaseInsensitive) != 0 && reward.claimedAt.has_value();
}

QList<RewardRowsModel::Row> rewardRowsOf(const ReferralState& state) {
    QList<RewardRowsModel::Row> rows;
    rows.reserve(state.deferredRewards.size());
    for (const DeferredReward& reward : state.deferredRewards)
        rows.append({reward.uuid, reward.referrerId, isRewardGranted(reward)});
    return rows;
}

ReferralBloc::ReferralBloc(std::shared_ptr<ReferralService> referralService, std::shared_ptr<LoggerService> loggerService,
                           std::shared_ptr<ReferralShare> share, QObject* parent)
    : Bloc(ReferralState::initial(), parent),
      m_referralService(std::move(referralService)),
      m_loggerService(std::move(loggerService)),
      m_share(std::move(share)) {
    m_rewards.setRows(rewardRowsOf(state()));
}

void ReferralBloc::onTransition(const ReferralState& previous, const ReferralState& next) {
    // Goes out before the rows change, so a directly connected handler still sees the previous
    // rows.
    if (previous.isLoading != next.isLoading) emit loadingChanged();
    m_rewards.setRows(rewardRowsOf(next));
}

void ReferralBloc::shareLink() {
    if (isClosed() || !m_share) return;
    // The coroutine holds the share object until it ends.
    errorzone::launch([](std::shared_ptr<ReferralShare> s) -> QCoro::Task<void> { co_await s->shareLink(); }(m_share),
                      QStringLiteral("share link"));
}

void ReferralBloc::shareQr() {
    if (isClosed() || !m_share) return;
    // The share object is an argument, not a capture: arguments are copied into the coroutine
    // frame, whereas captures would vanish with the temporary lambda at the end of this statement.
    errorzone::launch([](std::shared_ptr<ReferralShare> s) -> QCoro::Task<void> { co_await s->shareQr(); }(m_share),
                      QStringLiteral("share QR"));
}

QCoro::Task<void> ReferralBloc::onEvent(ReferralEvent event) {
    if (std::holds_alternative<ReferralEvent::Started>(event.value)) {
        add(ReferralEvent::loadDeferredRewards());
        co_return;
    }
    co_await onLoadDeferredRewards();
}

QCoro::Task<void> ReferralBloc::onLoadDeferredRewards() {
    QPointer<ReferralBloc> self(this);
    auto service = m_referralService;
    auto logger = m_loggerService;
    std::exception_ptr error;
    try {
        // The rewards are left as they are, so the rows of an earlier load stay in the model while
        // a new one runs, and also after a failure.
        update([&](ReferralState& loading) {
            loading.isLoading = true;
            loading.errorMessage.reset();
        });
        QList<DeferredReward> rewards = co_await service->getDeferredRewards();
        // The bloc may be destroyed or closed while the call is suspended. `self` must be tested
        // first, because isClosed() and update() use this object.
        if (!self || isClosed()) co_return;
        update([&](ReferralState& loaded) {
            loaded.deferredRewards = std::move(rewards);
            loaded.isLoading = false;
        });
        co_return;
    } catch (...) {
        error = std::current_exception();
    }
    if (logger) co_await logger->handle(error, QStringLiteral("Failed to load deferred rewards"));
    if (!self || isClosed()) co_return;
    update([&](ReferralState& failed) {
        failed.isLoading = false;
        failed.errorMessage = QStringLiteral("Failed to load invited users");
    });
}
