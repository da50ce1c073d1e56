#pragma once

#include "features/profile/data/datasources/profile_remote_datasource.h"
#include "features/profile/domain/repositories/profile_repository.h"

#include <memory>

class ExceptionToFailureConverter;

class ProfileRepositoryImpl final : public ProfileRepository {
public:
    // The account operations still to come take, after these two, the
    // AuthLocalDatasource, AppInnerDatasource, AppUser, the asynchronous
    // preferences handle and the VPNInteractor, in this order.
    ProfileRepositoryImpl(std::shared_ptr<ProfileRemoteDatasource> remote,
                          std::shared_ptr<ExceptionToFailureConverter> converter);

    QCoro::Task<Result<LimitsEntity>> limits() override;

private:
    std::shared_ptr<ProfileRemoteDatasource> m_remote;
    std::shared_ptr<ExceptionToFailureConverter> m_converter;
};
