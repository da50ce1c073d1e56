/*
 * Sets up the refer-a-friend page from the service registry: first a ReferralShare with hooks over
 * the AppsFlyer service, then a ReferralBloc whose `started` event begins the reward load. The two
 * share calls do nothing while there is no share object; otherwise each starts its own coroutine,
 * whose errors go to the error zone.
 */
#include "features/referral/presentation/referral_injector.h"

#include "core/di/service_registry.h"
#include "features/profile/domain/entities/app_user.h"
#include "core/services/platform/apps_flyer_service.h"
#include "core/utils/error_zone.h"

std::shared_ptr<BlocBase> ReferralInjector::create() {
    ServiceRegistry& registry = ServiceRegistry::instance();
    m_share = std::make_shared<ReferralShare>(registry.get<AppUser>(),
                                              ReferralShare::hooksFrom(registry.get<AppsFlyerService>()));
    return takeFromRegistry<ReferralBloc>([](ReferralBloc& b) { b.add(ReferralEvent::started()); });
}

void ReferralInjector::shareLink() {
    if (!m_share) return;
    auto share = m_share;
    // The pointer is passed as an argument so that the coroutine frame owns a reference until
    // sharing ends.
    errorzone::launch([](std::shared_ptr<ReferralShare> s) -> QCoro::Task<void> { co_await s->shareLink(); }(share),
                      QStringLiteral("share link"));
}

void ReferralInjector::shareQr() {
    if (!m_share) return;
    auto share = m_share;
    errorzone::launch([](std::shared_ptr<ReferralShare> s) -> QCoro::Task<void> { co_await s->shareQr(); }(share),
                      QStringLiteral("share QR"));
}
