// The backend access layer wired as the registry wires it, over the given
// base addresses: preferences in a temporary folder, an in-memory secure
// store, the fail-over and authentication interceptors and both clients,
// these with the given limits (time-outs) and headers.
#pragma once

#include "core/buses/inner_datasources.h"
#include "core/errors/exception_to_failure_converter.h"
#include "core/services/connectivity/app_config_service.h"
#include "features/auth/data/interceptors/auth_interceptor.h"
#include "core/services/http/endpoint_fallback_interceptor.h"
#include "core/services/http/http_service.h"
#include "core/services/platform/client_info_service.h"
#include "core/services/storage/preferences_store.h"
#include "core/services/storage/secure_store.h"
#include "features/auth/data/datasources/auth_local_datasource.h"
#include "features/auth/data/datasources/auth_remote_datasource.h"
#include "features/auth/data/repositories/auth_repository_impl.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

struct BackendStack {
    explicit BackendStack(const QStringList& endpoints, const HttpClientConfig& clientConfig = HttpClientConfig::api());

    // Stores sign-in tokens (anything with accessToken and refreshToken).
    template <typename Tokens>
    void storeTokens(const Tokens& tokens) {
        storeTokens(tokens.accessToken, tokens.refreshToken);
    }
    void storeTokens(const QString& accessToken, const QString& refreshToken);

    QTemporaryDir dir;
    std::shared_ptr<SharedPreferences> prefs;
    std::shared_ptr<SharedPreferencesAsync> prefsAsync;
    std::shared_ptr<AppConfigServiceImpl> appConfig;
    std::shared_ptr<InMemorySecureStore> secure;
    std::shared_ptr<AuthLocalDatasourceImpl> local;
    std::shared_ptr<CheckUserAuthLocalDatasourceImpl> checkUser;
    std::shared_ptr<EndpointFallbackInterceptor> fallback;
    std::shared_ptr<HttpServiceImpl> http;
    std::shared_ptr<ExceptionToFailureConverter> converter;
    std::shared_ptr<AppInnerDatasource> appInner;
    std::shared_ptr<AuthRemoteDatasourceImpl> remote;
    std::shared_ptr<AuthRepositoryImpl> repository;
    std::shared_ptr<ClientInfoImpl> clientInfo;
    std::shared_ptr<AuthInterceptor> auth;
    std::shared_ptr<AuthHttpService> authHttp;
};

}  // namespace testsupport
