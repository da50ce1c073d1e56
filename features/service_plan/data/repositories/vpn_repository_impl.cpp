/*
 * Awaits the datasource and turns what it throws into the error side of a Result, so that callers
 * branch on a value instead of catching. One API code has its own failure; other errors go through
 * the converter.
 */
#include "features/service_plan/data/repositories/vpn_repository_impl.h"

#include "core/errors/exception_to_failure_converter.h"
#include "core/errors/exceptions.h"

VpnRepositoryImpl::VpnRepositoryImpl(std::shared_ptr<VpnRemoteDatasource> remote,
                                     std::shared_ptr<ExceptionToFailureConverter> converter)
    : m_remote(std::move(remote)), m_converter(std::move(converter)) {}

QCoro::Task<Result<ConfigWithOutbound>> VpnRepositoryImpl::config(ConfigRequest request) {
    // Local copies outlive this repository if it is destroyed during the await.
    auto remote = m_remote;
    auto converter = m_converter;
    std::exception_ptr error;
    try {
        co_return co_await remote->config(std::move(request));
    } catch (const ApiException& e) {
        if (e.code() == kNoVpnPrivacyPolicyCode) co_return std::unexpected(Failure::noVpnPrivacyPolicy());
        error = std::current_exception();
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::unexpected(converter->convert(error));
}
