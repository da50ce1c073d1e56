// The two-sided result every repository operation returns.
#pragma once

#include "core/errors/failure.h"

#include <expected>

template <typename T>
using Result = std::expected<T, Failure>;

// Result<void> success value.
inline std::expected<void, Failure> ok() {
    return {};
}
