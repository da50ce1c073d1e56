/*
 * Declares the VpnRepository that joins a remote datasource with an exception converter, both
 * shared with their other owners.
 */
#pragma once

#include "features/service_plan/data/datasources/vpn_remote_datasource.h"
#include "features/service_plan/domain/repositories/vpn_repository.h"

#include <memory>

class ExceptionToFailureConverter;

class VpnRepositoryImpl final : public VpnRepository {
public:
    /* The ApiException code that config() answers with Failure::noVpnPrivacyPolicy() before the
       converter is asked. */
    static constexpr int kNoVpnPrivacyPolicyCode = 12080;

    VpnRepositoryImpl(std::shared_ptr<VpnRemoteDatasource> remote,
                      std::shared_ptr<ExceptionToFailureConverter> converter);
    QCoro::Task<Result<ConfigWithOutbound>> config(ConfigRequest request) override;

private:
    std::shared_ptr<VpnRemoteDatasource> m_remote;
    std::shared_ptr<ExceptionToFailureConverter> m_converter;
};
