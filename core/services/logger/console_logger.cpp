/*
 * Passes text to Qt's message handler at the matching severity, joining warnings and errors with
 * the error's description and stack trace first.
 */
#include "core/services/logger/console_logger.h"

#include "core/utils/error_zone.h"

#include <QDebug>

namespace {
QString compose(const QString& message, std::exception_ptr error, const QString& stackTrace) {
    QString text = message;
    // The blank is added only after a non-empty message, so an error alone starts with its
    // description.
    if (error) text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + errorzone::describe(error);
    if (!stackTrace.isEmpty()) text += QLatin1Char('\n') + stackTrace;
    return text;
}
}  // namespace

void ConsoleLogger::debug(const QString& message) const {
    qDebug().noquote() << message;
}
void ConsoleLogger::info(const QString& message) const {
    qInfo().noquote() << message;
}
void ConsoleLogger::warning(const QString& message, std::exception_ptr error, const QString& stackTrace) const {
    // Without noquote() a QString is printed in quotation marks with its line feeds escaped.
    qWarning().noquote() << compose(message, error, stackTrace);
}
void ConsoleLogger::error(const QString& message, std::exception_ptr error, const QString& stackTrace) const {
    qCritical().noquote() << compose(message, error, stackTrace);
}
