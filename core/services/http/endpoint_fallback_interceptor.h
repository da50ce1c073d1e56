// The first interceptor of both API clients: aims every request at the
// current default endpoint and, on a server failure, moves to the first
// address of the list whose host has not failed for this request, makes it
// the default (stored in preferences) and repeats the request there, within
// the call's overall deadline (once it has run out, the default still moves
// on but the request ends with its failure).
#pragma once

#include "core/services/connectivity/app_config_service.h"
#include "core/services/http/http_client.h"

#include <QHash>
#include <QSet>

#include <memory>

class EndpointFallbackInterceptor final : public HttpInterceptor {
public:
    static constexpr const char* kRequestIdKey = "_endpoint_fallback_request_id";

    explicit EndpointFallbackInterceptor(std::shared_ptr<AppConfigService> appConfigService);

    QCoro::Task<void> onRequest(HttpRequestOptions& options) override;
    void onResponse(const HttpResponse& response) override;
    QCoro::Task<ErrorDecision> onError(HttpClientError error) override;

    // Request identifiers with a tried-hosts entry (tests).
    int pendingEntries() const { return static_cast<int>(m_triedHosts.size()); }

    // Points the request at `endpoint`: an absolute path takes the endpoint's
    // scheme and host (and its port when it states one); any other path gets
    // the endpoint as base address.
    static void aim(HttpRequestOptions& options, const QString& endpoint);

private:
    std::shared_ptr<AppConfigService> m_appConfigService;
    QHash<QString, QSet<QString>> m_triedHosts;
};
