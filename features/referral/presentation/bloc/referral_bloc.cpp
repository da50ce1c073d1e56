#include "features/referral/presentation/bloc/referral_bloc.h"

#include "core/services/logger/logger_service.h"
#include "features/referral/data/repositories/referral_service.h"

#include <QPointer>
#include <QVariantMap>

QString ReferralEvent::toString() const {
    return std::holds_alternative<Started>(value) ? QStringLiteral("ReferralEvent.started()")
                                                  : QStringLiteral("ReferralEvent.loadDeferredRewards()");
}

bool ReferralState::operator==(const ReferralState& other) const {
    if (isLoading != other.isLoading || errorMessage != other.errorMessage) return false;
    if (deferredRewards.size() != other.deferredRewards.size()) return false;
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

bool isRewardGranted(const DeferredReward& reward) {
    return reward.status.compare(QLatin1String("pending"), Qt::CaseInsensitive) != 0 && reward.claimedAt.has_value();
}

ReferralBloc::ReferralBloc(std::shared_ptr<ReferralService> referralService,
                           std::shared_ptr<LoggerService> loggerService, QObject* parent)
    : Bloc(ReferralState::initial(), parent),
      m_referralService(std::move(referralService)),
      m_loggerService(std::move(loggerService)) {}

QVariantList ReferralBloc::rewards() const {
    QVariantList out;
    for (const DeferredReward& reward : state().deferredRewards) {
        out.append(QVariantMap{{QStringLiteral("name"), reward.referrerId},
                               {QStringLiteral("granted"), isRewardGranted(reward)}});
    }
    return out;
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
        update([&](ReferralState& loading) {
            loading.isLoading = true;
            loading.errorMessage.reset();
        });
        QList<DeferredReward> rewards = co_await service->getDeferredRewards();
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
