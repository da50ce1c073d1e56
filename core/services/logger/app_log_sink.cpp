/*
 * Appends each log line to a file that is opened and closed per write, so no handle is held
 * between calls. A write prepares the folder, moves an oversized file aside, masks the message and
 * appends the line; when a step before the append fails, the line is silently dropped. The factory
 * falls back to the sink that writes nothing when no path can be built.
 */
#include "core/services/logger/app_log_sink.h"

#include "core/services/logger/redact_for_log.h"
#include "core/utils/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>

FileAppLogSink::FileAppLogSink(QString filePath, qint64 sizeLimit, Clock clock)
    : m_filePath(std::move(filePath)), m_sizeLimit(sizeLimit), m_clock(std::move(clock)) {}

QString FileAppLogSink::formatTime(const QDateTime& utcTime, int microsecondsWithinMillisecond) {
    QString text = utcTime.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Padding to three digits keeps the fraction correct: 120 ms and 7 µs give ".120007", not
    // ".1207".
    if (microsecondsWithinMillisecond > 0)
        text += QStringLiteral("%1").arg(microsecondsWithinMillisecond, 3, 10, QLatin1Char('0'));
    return text + QLatin1Char('Z');
}

QString FileAppLogSink::formatLine(const QDateTime& utcTime, LogLevel level, const QString& maskedMessage) {
    const QString levelText = level == LogLevel::error ? QStringLiteral("ERROR") : QStringLiteral("INFO");
    return formatTime(utcTime) + QLatin1Char(' ') + levelText + QLatin1Char(' ') + maskedMessage + QLatin1Char('\n');
}

void FileAppLogSink::write(LogLevel level, const QString& message) {
    const QFileInfo info(m_filePath);
    if (!owneronly::makeFolder(info.absolutePath())) return;

    QFileInfo current(m_filePath);
    // The size is checked before appending, so the file can end up past the limit by its last
    // line.
    if (current.exists() && current.size() > m_sizeLimit) {
        const QString aside = m_filePath + QStringLiteral(".1");
        // QFile::rename does not overwrite an existing file, so the earlier ".1" must go first;
        // only one old file is kept.
        if (QFile::exists(aside) && !QFile::remove(aside)) return;
        if (!QFile::rename(m_filePath, aside)) return;
    }

    QString line;
    if (m_clock) {
        line = formatLine(m_clock(), level, redactForLog(message));
    } else {
        using namespace std::chrono;
        const auto now = system_clock::now();
        // One clock reading supplies both parts: 1234567 µs splits into 1234 ms and 567 µs.
        const auto micros = duration_cast<microseconds>(now.time_since_epoch()).count();
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(micros / 1000, Qt::UTC);
        const QString levelText = level == LogLevel::error ? QStringLiteral("ERROR") : QStringLiteral("INFO");
        line = formatTime(time, static_cast<int>(micros % 1000)) + QLatin1Char(' ') + levelText + QLatin1Char(' ') +
               redactForLog(message) + QLatin1Char('\n');
    }

    QFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    owneronly::restrict(file);
    file.write(line.toUtf8());
    file.flush();
    file.close();
}

namespace AppLogSinkModule {

QString logFilePath() {
    const QString base = qEnvironmentVariable("LOCALAPPDATA");
    if (base.isEmpty()) return {};
    return QDir(base).filePath(QStringLiteral("Norvane VPN/logs/app.log"));
}

std::shared_ptr<AppLogSink> create() {
    const QString path = logFilePath();
    if (path.isEmpty()) return std::make_shared<NoAppLogSink>();
    return std::make_shared<FileAppLogSink>(path);
}

}  // namespace AppLogSinkModule
