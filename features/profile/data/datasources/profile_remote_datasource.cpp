#include "features/profile/data/datasources/profile_remote_datasource.h"

#include "core/services/http/api_response.h"
#include "core/services/http/http_service.h"

ProfileRemoteDatasourceImpl::ProfileRemoteDatasourceImpl(std::shared_ptr<AuthHttpService> http)
    : m_http(std::move(http)) {}

QCoro::Task<ProfileLimits> ProfileRemoteDatasourceImpl::limits() {
    auto http = m_http;
    HttpResponse response = co_await http->get(QString::fromLatin1(kLimitsPath));
    co_return ApiResponse<ProfileLimits>::fromJson(response.jsonObject(), &ProfileLimits::fromJsonModel).getData();
}
