// The failure a state holder records for an error: the Failure itself, or
// an UnknownFailure wrapping any other error.
#pragma once

#include "core/errors/failure.h"
#include "core/utils/error_zone.h"

#include <exception>

inline Failure failureOf(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const Failure& failure) {
        return failure;
    } catch (...) {
    }
    return Failure::unknown(error ? errorzone::describe(error) : QStringLiteral("(no error)"));
}
