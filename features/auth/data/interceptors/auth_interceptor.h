// The second interceptor of the authenticated client: puts the bearer
// token and the client headers on every request; on status 401 runs one
// shared token refresh and repeats the request once with the new token.
// A refresh that the backend rejects signs the user out of this run. The
// wait for the refresh and the repetition count against the request's
// overall deadline.
#pragma once

#include "core/buses/inner_datasources.h"
#include "core/services/http/http_client.h"
#include "core/services/platform/client_info_service.h"
#include "core/utils/completer.h"
#include "features/auth/data/datasources/auth_local_datasource.h"
#include "features/auth/domain/repositories/auth_repository.h"

#include <QObject>

#include <memory>
#include <optional>

class AuthInterceptor final : public QObject, public HttpInterceptor {
    Q_OBJECT
public:
    static constexpr const char* kRetryKey = "_auth_retry_attempted";

    AuthInterceptor(std::shared_ptr<AuthLocalDatasource> local, std::shared_ptr<AuthRepository> repository,
                    std::shared_ptr<AppInnerDatasource> appInner, std::shared_ptr<ClientInfoService> clientInfo);

    QCoro::Task<void> onRequest(HttpRequestOptions& options) override;
    QCoro::Task<ErrorDecision> onError(HttpClientError error) override;

    bool isDeauthorized() const { return m_deauthorized; }

private:
    // The running refresh, or a new one started (single flight).
    Completer<bool> joinRefresh();
    QCoro::Task<void> runRefresh(Completer<bool> handle);
    QCoro::Task<void> deauthorize();

    std::shared_ptr<AuthLocalDatasource> m_local;
    std::shared_ptr<AuthRepository> m_repository;
    std::shared_ptr<AppInnerDatasource> m_appInner;
    std::shared_ptr<ClientInfoService> m_clientInfo;
    std::optional<Completer<bool>> m_refreshInProgress;
    bool m_deauthorized = false;
};
