/*
 * Turns shared platform services into callables, so the code that runs them depends on plain hooks
 * and not on the adapters. Calling a hook starts the service's work and hands back its task. A
 * service passed as null leaves its hook as default-constructed.
 */
#include "features/application/presentation/bloc/app_platform_hooks.h"

#include "core/services/platform/app_fcm.h"
#include "core/services/platform/apps_flyer_service.h"
#include "core/services/platform/firebase_service.h"
#include "core/services/platform/install_source_service.h"
#include "features/referral/data/repositories/referral_service.h"

namespace {

// Takes the pointer by value so that the coroutine frame owns the service until the wait ends,
// even if the hook is destroyed meanwhile. Awaiting without using the result gives the plain void
// task the hook needs.
QCoro::Task<void> awaitFirebaseApp(std::shared_ptr<FirebaseService> firebase) {
    co_await firebase->firebaseApp();
}

}  // namespace

// Each hook returns the service's own task; the hook keeps the service alive
// while a caller holds it.
AppBloc::PlatformHooks makeAppPlatformHooks(std::shared_ptr<AppFCM> appFcm,
                                            std::shared_ptr<AppsFlyerService> appsFlyerService,
                                            std::shared_ptr<ReferralService> referralService,
                                            std::shared_ptr<InstallSourceService> installSourceService) {
    AppBloc::PlatformHooks hooks;
    // The null test has to come before the capture, as the lambda dereferences the pointer without
    // checking it.
    if (appFcm) hooks.initializePushes = [appFcm] { return appFcm->initialize(); };
    if (appsFlyerService) hooks.setUserConsent = [appsFlyerService] { return appsFlyerService->setUserConsent(); };
    if (referralService) {
        hooks.applyStoredReferralCode = [referralService] { return referralService->applyStoredReferralCode(); };
    }
    if (installSourceService) {
        hooks.isExternalInstall = [installSourceService] { return installSourceService->isExternalInstall(); };
    }
    return hooks;
}

InitAppUseCase::FirebaseApp makeFirebaseAppHook(std::shared_ptr<FirebaseService> firebaseService) {
    if (!firebaseService) return {};
    return [firebaseService] { return awaitFirebaseApp(firebaseService); };
}
