// Whether the one-time welcome dashboard has been left once.
#pragma once

#include "core/errors/result.h"

#include <QCoroTask>

class DashboardRepository {
public:
    virtual ~DashboardRepository() = default;
    // The stored flag (false when absent); an error is passed on.
    virtual QCoro::Task<bool> get() = 0;
    // Stores true; any error becomes the converter's Failure (never throws).
    virtual QCoro::Task<Result<void>> save() = 0;
};
