// A one-shot completion handle that any number of coroutines can await:
// the first complete()/completeError() settles it, later calls are ignored.
// Waiters are resumed in the order they started waiting.
#pragma once

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

template <typename T>
class Completer {
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;
    };

public:
    Completer() : m_state(std::make_shared<State>()) {}

    bool isCompleted() const { return m_state->done; }

    void complete(T value) {
        if (m_state->done) return;
        m_state->value = std::move(value);
        settle();
    }

    void completeError(std::exception_ptr error) {
        if (m_state->done) return;
        m_state->error = std::move(error);
        settle();
    }

private:
    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        T await_resume() const {
            if (state->error) std::rethrow_exception(state->error);
            return *state->value;
        }
    };

public:
    // `co_await completer.wait()`: waits until settled; gives the value or
    // raises the error. The awaiting coroutine is resumed directly by
    // complete()/completeError() (no intermediate task).
    Awaiter wait() const { return Awaiter{m_state}; }

private:
    void settle() {
        auto state = m_state;
        state->done = true;
        auto waiters = std::exchange(state->waiters, {});
        for (auto handle : waiters) handle.resume();
    }

    std::shared_ptr<State> m_state;
};

// The yes/no form used for "something has happened" signals.
struct Done {};
