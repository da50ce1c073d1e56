// The application's one logger: every message goes to the debug console
// and, masked, to the log sink ("app.log").
#pragma once

#include "core/services/logger/app_log_sink.h"
#include "core/services/logger/console_logger.h"
#include "core/services/platform/crash_reporter.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

class LoggerService {
public:
    LoggerService(std::shared_ptr<CrashReporter> crashReporter, std::shared_ptr<AppLogSink> sink);

    // An INFO line. Returns at once.
    void log(const QString& message);

    // An ERROR line: the message (empty when none), a blank, the error's text
    // form and, when given, a line feed and the stack trace; then the error
    // goes to the crash reporter.
    QCoro::Task<void> handle(std::exception_ptr error, std::optional<QString> msg = std::nullopt,
                             QString stackTrace = {});

    // The text written to the sink by handle() (exposed for tests).
    static QString errorText(std::exception_ptr error, const std::optional<QString>& msg, const QString& stackTrace);

private:
    ConsoleLogger& console();

    std::shared_ptr<CrashReporter> m_crashReporter;
    std::shared_ptr<AppLogSink> m_sink;
    std::unique_ptr<ConsoleLogger> m_console;
};
