// The connection request: the backend's core configuration for a selection.
#pragma once

#include "core/errors/result.h"
#include "core/services/vpn/config_with_outbound.h"
#include "features/shared/domain/entities/config_request.h"

#include <QCoroTask>

class VpnRepository {
public:
    virtual ~VpnRepository() = default;
    // A Failure (API error 12080 gives NoVpnPrivacyPolicyFailure; every other
    // error is converted) or the configuration; never raises.
    virtual QCoro::Task<Result<ConfigWithOutbound>> config(ConfigRequest request) = 0;
};
