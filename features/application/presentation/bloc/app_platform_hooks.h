// Joins the root state holder's and the first-screen decision's hooks to the
// platform adapters.
#pragma once

#include "features/application/domain/usecases/init_app_use_case.h"
#include "features/application/presentation/bloc/app_bloc.h"

#include <memory>

class AppFCM;
class AppsFlyerService;
class FirebaseService;
class InstallSourceService;
class ReferralService;

// AppFCM.initialize, AppsFlyerService.setUserConsent,
// ReferralService.applyStoredReferralCode, InstallSourceService.isExternalInstall.
AppBloc::PlatformHooks makeAppPlatformHooks(std::shared_ptr<AppFCM> appFcm,
                                            std::shared_ptr<AppsFlyerService> appsFlyerService,
                                            std::shared_ptr<ReferralService> referralService,
                                            std::shared_ptr<InstallSourceService> installSourceService);

// FirebaseService.firebaseApp, its answer not used.
InitAppUseCase::FirebaseApp makeFirebaseAppHook(std::shared_ptr<FirebaseService> firebaseService);
