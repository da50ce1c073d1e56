/*
 * Runs the welcome screen's start-up as one coroutine: it shows the loading state, awaits two
 * services one after the other and then clears the loading state.
 */
#include "features/auth/presentation/bloc/welcome_bloc.h"

#include "core/services/platform/firebase_service.h"
#include "features/auth/domain/repositories/google_repository.h"

WelcomeBloc::WelcomeBloc(std::shared_ptr<FirebaseService> firebaseService,
                         std::shared_ptr<FirebaseLoginUseCase> firebaseLogin,
                         std::shared_ptr<GoogleRepository> googleRepository, std::shared_ptr<AppInnerDatasource> appInner,
                         std::shared_ptr<LoggerService> logger, std::shared_ptr<AppsFlyerService> appsFlyer)
    : Bloc(WelcomeState{}),
      m_firebaseService(std::move(firebaseService)),
      m_firebaseLogin(std::move(firebaseLogin)),
      m_googleRepository(std::move(googleRepository)),
      m_appInner(std::move(appInner)),
      m_logger(std::move(logger)),
      m_appsFlyer(std::move(appsFlyer)) {}

QCoro::Task<void> WelcomeBloc::onEvent(WelcomeEvent) {
    QPointer<WelcomeBloc> self(this);
    // The local shared pointers keep both services alive across the awaits, even if the bloc and
    // its members are destroyed while the coroutine is suspended.
    auto firebase = m_firebaseService;
    auto google = m_googleRepository;
    emitState(WelcomeState{true, false});
    co_await firebase->firebaseApp();
    co_await google->initialize();
    // The guard is tested first, because isClosed() must not be called on a destroyed bloc.
    if (!self || isClosed()) co_return;
    emitState(WelcomeState{false, false});
}
