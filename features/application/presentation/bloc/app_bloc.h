// The root state holder: decides the first screen, turns switches between
// the signed-out and signed-in parts into navigation effects, runs the
// start-up steps after a sign-in, and holds the current language. Services
// anywhere send it AppEvents through AppInnerDatasource.
#pragma once

#include "core/buses/inner_datasources.h"
#include "core/buses/app_event.h"
#include "features/application/presentation/bloc/app_state.h"
#include "features/shared/presentation/bloc/bloc.h"

#include <QCoroTask>

#include <functional>
#include <memory>

class InitAppUseCase;
class DashboardRepository;
class LocaleRepository;
class LoggerService;

class AppBloc : public Bloc<AppEvent, AppState> {
    Q_OBJECT
    Q_PROPERTY(QString localeName READ localeName NOTIFY stateChanged)

public:
    // The platform adapters' operations that the holder calls. An empty one
    // is a step that does nothing on this platform.
    struct PlatformHooks {
        std::function<QCoro::Task<void>()> initializePushes;         // AppFCM.initialize
        std::function<QCoro::Task<void>()> setUserConsent;           // AppsFlyerService.setUserConsent
        std::function<QCoro::Task<bool>()> applyStoredReferralCode;  // ReferralService.applyStoredReferralCode
        std::function<QCoro::Task<bool>()> isExternalInstall;        // InstallSourceService.isExternalInstall
    };

    AppBloc(std::shared_ptr<InitAppUseCase> initAppUseCase, std::shared_ptr<AppInnerDatasource> appInnerDatasource,
            std::shared_ptr<DashboardRepository> dashboardRepository, std::shared_ptr<LocaleRepository> localeRepository,
            std::shared_ptr<LoggerService> loggerService, PlatformHooks hooks = {}, QObject* parent = nullptr);

    QString localeName() const { return state().locale.toString(); }

    // For the language screen: adds AppEvent.changeLocale.
    Q_INVOKABLE void changeLocale(const QString& languageCode);

protected:
    QCoro::Task<void> onEvent(AppEvent event) override;
    void onClose() override;

private:
    QCoro::Task<void> onInit();
    QCoro::Task<void> onSwitchNavigation(AppRoutes initialLocation);
    QCoro::Task<void> onChangeLocale(l10n::AppLocale locale);
    QCoro::Task<void> postSignInStartUp(bool isExternalInstall);

    std::shared_ptr<InitAppUseCase> m_initAppUseCase;
    std::shared_ptr<AppInnerDatasource> m_appInnerDatasource;
    std::shared_ptr<DashboardRepository> m_dashboardRepository;
    std::shared_ptr<LocaleRepository> m_localeRepository;
    std::shared_ptr<LoggerService> m_loggerService;
    PlatformHooks m_hooks;
    BusSubscription m_routerSubscription;
};
