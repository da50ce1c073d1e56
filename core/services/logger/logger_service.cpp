/*
 * Sends each message to the console and then to the sink, with errors going on to the crash
 * reporter last. The sink and the reporter may each be null and are then skipped.
 */
#include "core/services/logger/logger_service.h"

#include "core/utils/error_zone.h"

LoggerService::LoggerService(std::shared_ptr<CrashReporter> crashReporter, std::shared_ptr<AppLogSink> sink)
    : m_crashReporter(std::move(crashReporter)), m_sink(std::move(sink)) {}

ConsoleLogger& LoggerService::console() {
    if (!m_console) m_console = std::make_unique<ConsoleLogger>();
    return *m_console;
}

void LoggerService::log(const QString& message) {
    console().info(message);
    if (m_sink) m_sink->write(LogLevel::info, message);
}

QString LoggerService::errorText(std::exception_ptr error, const std::optional<QString>& msg, const QString& stackTrace) {
    // With no message the text still starts with the blank.
    QString text = msg.value_or(QString()) + QLatin1Char(' ') + errorzone::describe(error);
    if (!stackTrace.isEmpty()) text += QLatin1Char('\n') + stackTrace;
    return text;
}

QCoro::Task<void> LoggerService::handle(std::exception_ptr error, std::optional<QString> msg, QString stackTrace) {
    console().error(msg.value_or(QString()), error, stackTrace);
    if (m_sink) m_sink->write(LogLevel::error, errorText(error, msg, stackTrace));
    // Both log lines are written before this wait; the by-value parameters stay alive in the
    // coroutine across it.
    if (m_crashReporter) co_await m_crashReporter->recordError(error, stackTrace);
}
