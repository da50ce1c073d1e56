// The debug-console logger: lines go to the Qt message handler only, never
// to the log file.
#pragma once

#include <QString>

#include <exception>

class ConsoleLogger {
public:
    void debug(const QString& message) const;
    void info(const QString& message) const;
    void warning(const QString& message, std::exception_ptr error = nullptr, const QString& stackTrace = {}) const;
    void error(const QString& message, std::exception_ptr error = nullptr, const QString& stackTrace = {}) const;
};
