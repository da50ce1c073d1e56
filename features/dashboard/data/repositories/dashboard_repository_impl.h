/*
 * Implements the dashboard flag's repository on top of a local datasource. It shares ownership of
 * that datasource and of the converter, which only the saving side uses to report errors as a
 * Result.
 */
#pragma once

#include "features/dashboard/domain/repositories/dashboard_repository.h"

#include <memory>

class DashboardLocalDatasource;
class ExceptionToFailureConverter;

class DashboardRepositoryImpl final : public DashboardRepository {
public:
    DashboardRepositoryImpl(std::shared_ptr<DashboardLocalDatasource> localDatasource,
                            std::shared_ptr<ExceptionToFailureConverter> converter);

    QCoro::Task<bool> get() override;
    QCoro::Task<Result<void>> save() override;

private:
    std::shared_ptr<DashboardLocalDatasource> m_localDatasource;
    std::shared_ptr<ExceptionToFailureConverter> m_converter;
};
