// The first-screen decision: which route to show first, and the start locale.
#pragma once

#include "core/l10n/app_locale.h"
#include "core/navigation/app_routes.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <utility>

class AuthRepository;
class LocaleRepository;

class InitAppUseCase {
public:
    // FirebaseService.firebaseApp: awaited, its answer not used.
    using FirebaseApp = std::function<QCoro::Task<void>()>;

    InitAppUseCase(std::shared_ptr<AuthRepository> authRepository, FirebaseApp firebaseApp,
                   std::shared_ptr<LocaleRepository> localeRepository);

    // Readable stored tokens -> main; otherwise the authorised-once flag:
    // true -> login by e-mail, false or unreadable -> welcome. The locale is
    // the saved one, else (none saved, or one that cannot be read) the
    // system's supported language, else "en".
    QCoro::Task<std::pair<AppRoutes, l10n::AppLocale>> call();

private:
    std::shared_ptr<AuthRepository> m_authRepository;
    FirebaseApp m_firebaseApp;
    std::shared_ptr<LocaleRepository> m_localeRepository;
};
