/*
 * Builds the stack from the bottom up in one constructor: preferences, configuration, token
 * storage, the plain client, the repository over it and last the client that authenticates. Each
 * step passes on pointers set by earlier ones, so the order of the assignments matters. Coroutines
 * are driven to completion by run(), so construction blocks until preferences are loaded and the
 * configuration is initialized.
 */
#include "backend_stack.h"

#include "core/services/logger/console_logger.h"
#include "coro.h"

namespace testsupport {

BackendStack::BackendStack(const QStringList& endpoints, const HttpClientConfig& clientConfig) {
    prefs = run(SharedPreferences::getInstance(dir.filePath(QStringLiteral("preferences.json"))));
    prefsAsync = std::make_shared<SharedPreferencesAsync>(prefs->store());
    // value(0) yields an empty string for an empty list, where at(0) would assert.
    AppConfig config{endpoints.value(0), endpoints, QStringLiteral("http://127.0.0.1:1/bootstrap.txt"),
                     QStringLiteral("remote_endpoint_url_prod_v2")};
    appConfig = std::make_shared<AppConfigServiceImpl>(prefs, config, true);
    run(appConfig->initialize());
    secure = std::make_shared<InMemorySecureStore>();
    local = std::make_shared<AuthLocalDatasourceImpl>(secure);
    checkUser = std::make_shared<CheckUserAuthLocalDatasourceImpl>(prefsAsync);
    fallback = std::make_shared<EndpointFallbackInterceptor>(appConfig);
    // Gets no AuthInterceptor: the repository's remote calls go through this client, and that
    // interceptor itself holds the repository.
    http = std::make_shared<HttpServiceImpl>(std::make_shared<NonAuthClientProvider>(fallback, clientConfig));
    converter = std::make_shared<ExceptionToFailureConverter>(std::make_shared<ConsoleLogger>(), nullptr);
    appInner = std::make_shared<AppInnerDatasource>();
    remote = std::make_shared<AuthRemoteDatasourceImpl>(http);
    repository = std::make_shared<AuthRepositoryImpl>(remote, converter, local, checkUser, appInner);
    clientInfo = std::make_shared<ClientInfoImpl>(QStringLiteral("1.1.32+41"), QStringLiteral("unknown"));
    auth = std::make_shared<AuthInterceptor>(local, repository, appInner, clientInfo);
    authHttp = std::make_shared<AuthHttpService>(std::make_shared<AuthClientProvider>(fallback, auth, clientConfig));
}

void BackendStack::storeTokens(const QString& accessToken, const QString& refreshToken) {
    // Writes through the same datasource instance that the authentication interceptor holds.
    run(local->saveTokenModel(TokenModel{accessToken, refreshToken, std::nullopt}));
}

}  // namespace testsupport
