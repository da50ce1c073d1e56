#include "features/application/domain/usecases/init_app_use_case.h"

#include "features/application/domain/repositories/locale_repository.h"
#include "features/auth/domain/repositories/auth_repository.h"

#include "core/utils/error_zone.h"

InitAppUseCase::InitAppUseCase(std::shared_ptr<AuthRepository> authRepository, FirebaseApp firebaseApp,
                               std::shared_ptr<LocaleRepository> localeRepository)
    : m_authRepository(std::move(authRepository)),
      m_firebaseApp(std::move(firebaseApp)),
      m_localeRepository(std::move(localeRepository)) {}

QCoro::Task<std::pair<AppRoutes, l10n::AppLocale>> InitAppUseCase::call() {
    // The use case may be destroyed while this runs: nothing of it is used
    // after the first suspension.
    const std::shared_ptr<AuthRepository> authRepository = m_authRepository;
    const FirebaseApp firebaseApp = m_firebaseApp;
    const std::shared_ptr<LocaleRepository> localeRepository = m_localeRepository;

    if (firebaseApp) co_await firebaseApp();

    // A saved language that cannot be read (a damaged or hand-edited file)
    // counts as none saved: the user keeps their first screen.
    std::optional<l10n::AppLocale> saved;
    try {
        saved = co_await localeRepository->getSavedLocale();
    } catch (...) {
        errorzone::report(std::current_exception(), QStringLiteral("the saved language"));
    }
    const l10n::AppLocale locale = saved ? *saved : localeRepository->getSystemLocale();

    bool tokensReadable = false;
    try {
        co_await authRepository->getTokenModel();
        tokensReadable = true;
    } catch (...) {
    }
    if (tokensReadable) co_return std::pair{AppRoutes::main, locale};

    bool wasAuthorized = false;
    try {
        wasAuthorized = co_await authRepository->checkUserWasAuthorized();
    } catch (...) {
        wasAuthorized = false;
    }
    co_return std::pair{wasAuthorized ? AppRoutes::loginByEmail : AppRoutes::welcome, locale};
}
