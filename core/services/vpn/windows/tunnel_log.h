// The driver's own log, "tunnel.log": one line per event, the UTC time in
// ISO-8601 form, a blank and the message. Rotated to ".1" beyond its limit.
#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcWindowsTunnel)

class TunnelLog {
public:
    static constexpr qint64 kDefaultMaxBytes = 2097152;

    explicit TunnelLog(QString file, qint64 maxBytes = kDefaultMaxBytes)
        : m_file(std::move(file)), m_maxBytes(maxBytes) {}

    const QString& file() const { return m_file; }
    qint64 maxBytes() const { return m_maxBytes; }

    // Writes one line; never fails because of the file.
    void write(const QString& message) const;

private:
    QString m_file;
    qint64 m_maxBytes;
};

// When `path` exists and is longer than `maxBytes`, renames it to `path`
// + ".1", replacing an earlier one. Returns an error text, or empty.
QString rotateIfLarger(const QString& path, qint64 maxBytes);

// The current time in UTC as ISO-8601 text with milliseconds.
QString utcTimestamp();
