// Joins tasks that already run (a QCoro task starts when it is called): every
// one is awaited to its end, whatever the others do; then either all values
// come back in argument order, or the error of the first task in argument
// order that failed is raised (the first failure wins, not the earliest in
// time). A void task gives `Done`.
//
//   auto servers = loadServers->call();      // started in this order
//   auto rules = getRules->call();
//   auto [list, stored] = co_await joinTasks(std::move(servers), std::move(rules));
//
// Start the tasks in named variables first when their order matters: the
// order in which a call's arguments are evaluated is unspecified.
#pragma once

#include "core/utils/completer.h"

#include <QCoroTask>

#include <exception>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace jointasks {

template <typename T>
using Value = std::conditional_t<std::is_void_v<T>, Done, T>;

// A task's value or its error, once it has ended.
template <typename T>
struct Outcome {
    std::optional<Value<T>> value;
    std::exception_ptr error;
};

template <typename T>
QCoro::Task<Outcome<T>> outcomeOf(QCoro::Task<T> task) {
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.value.emplace();
        } else {
            T value = co_await std::move(task);
            outcome.value.emplace(std::move(value));
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return Outcome<T>(std::move(outcome));
}

// Awaits each running task in turn (they already run side by side).
template <typename... T, std::size_t... I>
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): both tuples live in the caller's frame, which awaits this task at once
QCoro::Task<void> awaitEach(std::tuple<QCoro::Task<Outcome<T>>...>& running, std::tuple<Outcome<T>...>& outcomes,
                            std::index_sequence<I...>) {
    ((std::get<I>(outcomes) = co_await std::move(std::get<I>(running))), ...);
}

}  // namespace jointasks

template <typename... T>
QCoro::Task<std::tuple<jointasks::Value<T>...>> joinTasks(QCoro::Task<T>... tasks) {
    std::tuple<QCoro::Task<jointasks::Outcome<T>>...> running{jointasks::outcomeOf(std::move(tasks))...};
    std::tuple<jointasks::Outcome<T>...> outcomes;
    co_await jointasks::awaitEach<T...>(running, outcomes, std::index_sequence_for<T...>{});
    std::exception_ptr first;
    std::apply([&first](const auto&... outcome) { ((first = first ? first : outcome.error), ...); }, outcomes);
    if (first) std::rethrow_exception(first);
    co_return std::apply(
        [](auto&... outcome) { return std::tuple<jointasks::Value<T>...>(std::move(*outcome.value)...); }, outcomes);
}
