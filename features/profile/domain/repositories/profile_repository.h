// The signed-in account's data.
#pragma once

#include "core/errors/result.h"
#include "features/profile/domain/entities/limits_entity.h"

#include <QCoroTask>

class ProfileRepository {
public:
    virtual ~ProfileRepository() = default;
    // The traffic quota, asked from the backend on every call (nothing is
    // cached), or the converted Failure of any error; never raises.
    virtual QCoro::Task<Result<LimitsEntity>> limits() = 0;
};
