// Where the application log's lines go: the file "app.log" in the data
// folder, or nowhere when no data folder is known.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

enum class LogLevel { info, error };

class AppLogSink {
public:
    virtual ~AppLogSink() = default;
    // Writes one line; never fails for file-system reasons.
    virtual void write(LogLevel level, const QString& message) = 0;
};

// Writes nothing (no data folder).
class NoAppLogSink final : public AppLogSink {
public:
    void write(LogLevel, const QString&) override {}
};

// Appends masked lines to a file, moving it aside to "<file>.1" once it
// has grown past the size limit.
class FileAppLogSink final : public AppLogSink {
public:
    static constexpr qint64 kDefaultSizeLimit = 2 * 1024 * 1024;
    using Clock = std::function<QDateTime()>;

    explicit FileAppLogSink(QString filePath, qint64 sizeLimit = kDefaultSizeLimit, Clock clock = {});

    void write(LogLevel level, const QString& message) override;

    const QString& filePath() const { return m_filePath; }

    // The line as written to the file (without masking), exposed for tests.
    static QString formatLine(const QDateTime& utcTime, LogLevel level, const QString& maskedMessage);
    // ISO-8601 UTC time with milliseconds, and microseconds when not zero.
    static QString formatTime(const QDateTime& utcTime, int microsecondsWithinMillisecond = 0);

private:
    QString m_filePath;
    qint64 m_sizeLimit;
    Clock m_clock;
};

// Chooses the sink at start-up: the file sink on
// "$LOCALAPPDATA/Norvane VPN/logs/app.log" when LOCALAPPDATA is set,
// otherwise the sink that writes nothing.
namespace AppLogSinkModule {
std::shared_ptr<AppLogSink> create();
// The log file's path, or the empty text when LOCALAPPDATA is not set.
QString logFilePath();
}  // namespace AppLogSinkModule
