/*
 * Runs detached coroutines under a catch-all guard and routes what they raise to one process-wide
 * handler. Until another handler is installed, the built-in one logs the context and the described
 * error.
 */
#include "core/utils/error_zone.h"

#include "core/errors/exceptions.h"
#include "core/errors/failure.h"

#include <QDebug>

#include <utility>

namespace errorzone {
namespace {

Handler& handlerSlot() {
    // Built on first use, so the slot is ready even for a call made during static initialisation.
    static Handler handler = [](std::exception_ptr error, const QString& context) {
        qCritical().noquote() << "Uncaught error" << context << describe(error);
    };
    return handler;
}

QCoro::Task<void> guard(QCoro::Task<void> task, QString context) {
    try {
        co_await std::move(task);
    } catch (...) {
        report(std::current_exception(), context);
    }
}

}  // namespace

Handler setHandler(Handler handler) {
    return std::exchange(handlerSlot(), std::move(handler));
}

void report(std::exception_ptr error, const QString& context) {
    try {
        // An empty handler drops the error silently; calling it would throw instead.
        if (handlerSlot()) handlerSlot()(error, context);
    } catch (...) {
        // Logged directly, because calling report() again could fail the same way without end.
        qCritical() << "The error handler itself failed";
    }
}

QString describe(std::exception_ptr error) {
    if (!error) return QStringLiteral("(no error)");
    try {
        // Rethrowing is the way to reach the stored object's type; the application's own types are
        // tried before the general std::exception.
        std::rethrow_exception(error);
    } catch (const AppException& e) {
        return e.toString();
    } catch (const Failure& f) {
        return f.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void launch(QCoro::Task<void> task, QString context) {
    // The guard coroutine starts at once and lives until it has finished,
    // whether or not anybody holds its task.
    guard(std::move(task), std::move(context));
}

}  // namespace errorzone
