/*
 * Passes the flag through from the local datasource, with errors treated differently by direction:
 * get() lets an exception reach its caller, while save() hands its task and the converter to
 * resultOf, which yields a Result.
 */
#include "features/dashboard/data/repositories/dashboard_repository_impl.h"

#include "core/errors/failure_guard.h"
#include "features/dashboard/data/datasources/dashboard_local_datasource.h"

DashboardRepositoryImpl::DashboardRepositoryImpl(std::shared_ptr<DashboardLocalDatasource> localDatasource,
                                                 std::shared_ptr<ExceptionToFailureConverter> converter)
    : m_localDatasource(std::move(localDatasource)), m_converter(std::move(converter)) {}

QCoro::Task<bool> DashboardRepositoryImpl::get() {
    co_return co_await m_localDatasource->get();
}

QCoro::Task<Result<void>> DashboardRepositoryImpl::save() {
    return resultOf(m_converter, m_localDatasource->save());
}
