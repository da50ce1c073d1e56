// The repositories' one way of turning what a data source raised into a
// Failure: instead of a try / catch / convert block in every method,
//
//   co_return co_await resultOf(m_converter, m_local->save());
//
// `work` is a task that has already started (QCoro tasks run up to their
// first wait when called); whatever it raised, before or after a wait, is
// handed to the converter.
#pragma once

#include "core/errors/exception_to_failure_converter.h"
#include "core/errors/result.h"

#include <QCoroTask>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

// The value of `work`, or the converted failure.
template <typename T>
QCoro::Task<Result<T>> resultOf(std::shared_ptr<ExceptionToFailureConverter> converter, QCoro::Task<T> work) {
    std::exception_ptr error;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(work);
            co_return ok();
        } else {
            co_return co_await std::move(work);
        }
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::unexpected(converter->convert(error));
}

// The value of `work`; what it raised is raised again as the converted
// failure.
template <typename T>
QCoro::Task<T> raisingFailure(std::shared_ptr<ExceptionToFailureConverter> converter, QCoro::Task<T> work) {
    std::exception_ptr error;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(work);
            co_return;
        } else {
            co_return co_await std::move(work);
        }
    } catch (...) {
        error = std::current_exception();
    }
    throw converter->convert(error);
}
