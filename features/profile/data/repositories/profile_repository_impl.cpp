#include "features/profile/data/repositories/profile_repository_impl.h"

#include "core/errors/exception_to_failure_converter.h"

ProfileRepositoryImpl::ProfileRepositoryImpl(std::shared_ptr<ProfileRemoteDatasource> remote,
                                             std::shared_ptr<ExceptionToFailureConverter> converter)
    : m_remote(std::move(remote)), m_converter(std::move(converter)) {}

QCoro::Task<Result<LimitsEntity>> ProfileRepositoryImpl::limits() {
    auto remote = m_remote;
    auto converter = m_converter;
    std::exception_ptr error;
    try {
        ProfileLimits limits = co_await remote->limits();
        co_return limits.toEntity();
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::unexpected(converter->convert(error));
}
