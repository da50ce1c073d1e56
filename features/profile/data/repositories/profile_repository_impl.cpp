#include "features/profile/data/repositories/profile_repository_impl.h"

#include "core/errors/failure_guard.h"

ProfileRepositoryImpl::ProfileRepositoryImpl(std::shared_ptr<ProfileRemoteDatasource> remote,
                                             std::shared_ptr<ExceptionToFailureConverter> converter)
    : m_remote(std::move(remote)), m_converter(std::move(converter)) {}

QCoro::Task<Result<LimitsEntity>> ProfileRepositoryImpl::limits() {
    const Result<ProfileLimits> limits = co_await resultOf(m_converter, m_remote->limits());
    if (!limits) co_return std::unexpected(limits.error());
    co_return limits->toEntity();
}
