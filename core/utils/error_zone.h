// The application's error zone: every fire-and-forget coroutine is started
// through `launch`, which catches whatever it raises and hands it to the
// installed handler (the logger at run time), so no exception crosses the
// event loop.
#pragma once

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>

namespace errorzone {

using Handler = std::function<void(std::exception_ptr error, const QString& context)>;

// Installs the handler for uncaught errors; returns the previous one.
Handler setHandler(Handler handler);

// Reports an uncaught error to the handler (never throws).
void report(std::exception_ptr error, const QString& context = {});

// Text form of an error for logs: the exception's own text, or its type.
QString describe(std::exception_ptr error);

// Runs `task` to completion without awaiting it; any error goes to report().
void launch(QCoro::Task<void> task, QString context = {});

}  // namespace errorzone
