// Shared pieces of the platform adapter tests: a log sink that keeps its
// lines, and a capture of the debug console.
#pragma once

#include "core/services/logger/app_log_sink.h"
#include "core/services/logger/logger_service.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

namespace ptest {

// Keeps every line written to the log file.
class RecordingSink final : public AppLogSink {
public:
    void write(LogLevel level, const QString& message) override { lines.append({level, message}); }

    QStringList messages(LogLevel level) const {
        QStringList out;
        for (const auto& line : lines) {
            if (line.first == level) out << line.second;
        }
        return out;
    }
    QStringList info() const { return messages(LogLevel::info); }
    QStringList errors() const { return messages(LogLevel::error); }
    int count(LogLevel level, const QString& text) const { return int(messages(level).count(text)); }

    QList<QPair<LogLevel, QString>> lines;
};

// A logger over a recording sink.
struct Logger {
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::shared_ptr<LoggerService> service = std::make_shared<LoggerService>(nullptr, sink);
};

// Captures the debug console (every Qt message) while it lives.
class ConsoleCapture {
public:
    ConsoleCapture() {
        lines().clear();
        typedLines().clear();
        m_previous = qInstallMessageHandler(&ConsoleCapture::handle);
    }
    ~ConsoleCapture() { qInstallMessageHandler(m_previous); }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    QStringList messages() const { return lines(); }
    QStringList messages(QtMsgType type) const {
        QStringList out;
        for (const auto& entry : typedLines()) {
            if (entry.first == type) out << entry.second;
        }
        return out;
    }

private:
    static QStringList& lines() {
        static QStringList captured;
        return captured;
    }
    static QList<QPair<QtMsgType, QString>>& typedLines() {
        static QList<QPair<QtMsgType, QString>> captured;
        return captured;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        lines() << message;
        typedLines() << qMakePair(type, message);
    }

    QtMessageHandler m_previous = nullptr;
};

}  // namespace ptest
