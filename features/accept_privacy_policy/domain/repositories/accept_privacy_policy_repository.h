// Records the acceptance of the VPN privacy policy.
#pragma once

#include "core/errors/result.h"

#include <QCoroTask>

class AcceptPrivacyPolicyRepository {
public:
    virtual ~AcceptPrivacyPolicyRepository() = default;
    // True only when the backend confirms both the terms of service and the
    // privacy policy; any error as its converted Failure. Never raises.
    virtual QCoro::Task<Result<bool>> acceptPrivacyPolicy() = 0;
};
