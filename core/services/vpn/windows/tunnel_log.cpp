/*
 * Appends timestamped lines to a log file that is kept to its owner and rotated by size. Each
 * write opens the file afresh, after making the folder and rotating, so no handle stays open
 * between events. A failure goes to the logging category as a warning and does not reach the
 * caller.
 */
#include "core/services/vpn/windows/tunnel_log.h"

#include "core/utils/owner_only.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

Q_LOGGING_CATEGORY(lcWindowsTunnel, "WindowsTunnel")

QString utcTimestamp() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QString rotateIfLarger(const QString& path, qint64 maxBytes) {
    QFileInfo info(path);
    // A file of exactly `maxBytes` stays and takes one more line; the next write then rotates it.
    if (!info.exists() || info.size() <= maxBytes) return {};
    const QString old = path + QStringLiteral(".1");
    // QFile::rename() does not overwrite, so the earlier ".1" has to go first.
    if (QFile::exists(old) && !QFile::remove(old)) return QStringLiteral("cannot remove ") + old;
    QFile file(path);
    if (!file.rename(old)) return file.errorString();
    return {};
}

void TunnelLog::write(const QString& message) const {
    const QString line = utcTimestamp() + QLatin1Char(' ') + message;
    qCDebug(lcWindowsTunnel).noquote() << message;

    const auto fail = [&](const QString& error) {
        qCWarning(lcWindowsTunnel).noquote() << QStringLiteral("cannot write ") + m_file + QStringLiteral(": ") + error;
    };
    const QString folder = QFileInfo(m_file).absolutePath();
    if (!owneronly::makeFolder(folder)) {
        fail(QStringLiteral("cannot create the folder ") + folder);
        return;
    }
    if (const QString error = rotateIfLarger(m_file, m_maxBytes); !error.isEmpty()) {
        fail(error);
        return;
    }
    QFile file(m_file);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        fail(file.errorString());
        return;
    }
    // The permissions given to open() count only when it creates the file; this call covers one
    // that already existed.
    owneronly::restrict(file);
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush()) fail(file.errorString());
}
