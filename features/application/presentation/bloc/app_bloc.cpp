/*
 * Turns application events into states that carry a language and an effect. Init obtains a route
 * and a locale, then queues a navigation switch instead of navigating itself. A switch to main
 * chooses between main and the dashboard, emits the navigation and launches the post-sign-in
 * steps, whose last act is to add the event that leads to the push subscription. Bus events and
 * the holder's own events take the same path through add and onEvent. Since the holder can be
 * closed or destroyed during a suspension, the code checks for both before touching it again.
 */
#include "features/application/presentation/bloc/app_bloc.h"

#include "core/services/logger/logger_service.h"
#include "core/utils/error_zone.h"
#include "features/application/domain/usecases/init_app_use_case.h"
#include "features/application/domain/repositories/locale_repository.h"
#include "features/dashboard/domain/repositories/dashboard_repository.h"

#include <QDebug>
#include <QPointer>

AppBloc::AppBloc(std::shared_ptr<InitAppUseCase> initAppUseCase, std::shared_ptr<AppInnerDatasource> appInnerDatasource,
                 std::shared_ptr<DashboardRepository> dashboardRepository,
                 std::shared_ptr<LocaleRepository> localeRepository, std::shared_ptr<LoggerService> loggerService,
                 PlatformHooks hooks, QObject* parent)
    : Bloc(AppState::initial(), parent),
      m_initAppUseCase(std::move(initAppUseCase)),
      m_appInnerDatasource(std::move(appInnerDatasource)),
      m_dashboardRepository(std::move(dashboardRepository)),
      m_localeRepository(std::move(localeRepository)),
      m_loggerService(std::move(loggerService)),
      m_hooks(std::move(hooks)) {
    if (m_appInnerDatasource) {
        // The callback captures this, so onClose cancels the subscription. The isClosed test drops
        // an event that still arrives after closing.
        m_routerSubscription = m_appInnerDatasource->listen([this](const AppEvent& event) {
            if (!isClosed()) add(event);
        });
    }
}

void AppBloc::changeLocale(const QString& languageCode) {
    add(AppEvent::changeLocale(l10n::AppLocale(languageCode)));
}

void AppBloc::onClose() {
    m_routerSubscription.cancel();
}

QCoro::Task<void> AppBloc::onEvent(AppEvent event) {
    if (std::holds_alternative<AppEvent::Init>(event.value)) {
        co_await onInit();
    } else if (const auto* s = std::get_if<AppEvent::SwitchNavigation>(&event.value)) {
        co_await onSwitchNavigation(s->initialLocation);
    } else if (const auto* c = std::get_if<AppEvent::ChangeLocale>(&event.value)) {
        co_await onChangeLocale(c->locale);
    } else {
        // Every remaining event ends here, including the initializeAuthenticatedApp that
        // postSignInStartUp adds.
        emitState(state().withEffect(AppEffect::subscribeToPushNotifications()));
    }
}

QCoro::Task<void> AppBloc::onInit() {
    QPointer<AppBloc> self(this);
    // Consent is awaited before the first-screen decision, but its failure is swallowed so that it
    // cannot keep the user from a screen.
    if (m_hooks.setUserConsent) {
        try {
            co_await m_hooks.setUserConsent();
        } catch (...) {
        }
        if (!self || isClosed()) co_return;
    }
    bool decided = false;
    try {
        const auto [route, locale] = co_await m_initAppUseCase->call();
        if (!self || isClosed()) co_return;
        if (m_loggerService)
            m_loggerService->log(QStringLiteral("launch: first screen ") + approutes::routeName(route));
        // The language is emitted before the switch is queued, so it is already in the state when
        // the navigation effect is built.
        emitState(state().withLocale(locale));
        add(AppEvent::switchNavigation(route));
        decided = true;
    } catch (...) {
        if (!self || isClosed()) co_return;
        qWarning().noquote() << "AppBloc: the first-screen decision failed:"
                             << errorzone::describe(std::current_exception());
    }
    if (decided) co_return;
    // Whatever failed (a preferences read that throws), the app leaves the
    // waiting screen: the welcome route, as for an unreadable flag.
    if (m_loggerService)
        m_loggerService->log(QStringLiteral("launch: first screen ") + approutes::routeName(AppRoutes::welcome));
    add(AppEvent::switchNavigation(AppRoutes::welcome));
}

QCoro::Task<void> AppBloc::onSwitchNavigation(AppRoutes initialLocation) {
    QPointer<AppBloc> self(this);
    // A route such as loginByEmail goes out at once, without the install and dashboard checks and
    // without the post-sign-in steps.
    if (initialLocation != AppRoutes::main) {
        emitState(state().withEffect(AppEffect::navigate(initialLocation)));
        co_return;
    }
    // Whatever fails on the way, the user is taken to a screen: an error
    // reaches the error zone and counts as the answer "no" (so a dashboard
    // flag that cannot be read, as in a damaged file, shows the dashboard,
    // whose leaving writes the flag anew).
    bool isExternalInstall = false;
    if (m_hooks.isExternalInstall) {
        try {
            isExternalInstall = co_await m_hooks.isExternalInstall();
        } catch (...) {
            errorzone::report(std::current_exception(), QStringLiteral("AppBloc: the install source"));
        }
        if (!self || isClosed()) co_return;
    }
    AppRoutes target = AppRoutes::main;
    // An external install goes to main without reading the dashboard flag. Otherwise a stored true
    // gives main, and false or a failed read gives the dashboard.
    if (!isExternalInstall) {
        bool dashboardWasOpened = false;
        try {
            dashboardWasOpened = co_await m_dashboardRepository->get();
        } catch (...) {
            errorzone::report(std::current_exception(), QStringLiteral("AppBloc: the dashboard flag"));
        }
        if (!self || isClosed()) co_return;
        if (!dashboardWasOpened) target = AppRoutes::dashboard;
    }
    emitState(state().withEffect(AppEffect::navigate(target)));
    // Launched and not awaited, so slow push or referral steps do not hold back this handler. It
    // runs for both targets.
    errorzone::launch(postSignInStartUp(isExternalInstall), QStringLiteral("AppBloc post-sign-in"));
}

QCoro::Task<void> AppBloc::postSignInStartUp(bool isExternalInstall) {
    QPointer<AppBloc> self(this);
    // Copied into the coroutine frame so that the steps can run on after the holder is destroyed;
    // only the final add needs the holder itself.
    auto hooks = m_hooks;
    if (!isExternalInstall && hooks.initializePushes) {
        // An error ends the start-up here and reaches the error zone.
        co_await hooks.initializePushes();
    }
    if (hooks.applyStoredReferralCode) {
        // Unlike a push failure, an error here is dropped, so the final event is still added.
        try {
            co_await hooks.applyStoredReferralCode();
        } catch (...) {
        }
    }
    if (self && !self->isClosed()) self->add(AppEvent::initializeAuthenticatedApp());
}

QCoro::Task<void> AppBloc::onChangeLocale(l10n::AppLocale locale) {
    // The choice is stored before it is shown, so a language that appears through this handler has
    // already been through a completed save.
    QPointer<AppBloc> self(this);
    // An error here reaches the error zone; the state stays.
    co_await m_localeRepository->saveLocale(locale);
    if (!self || isClosed()) co_return;
    emitState(state().withLocale(locale));
}
