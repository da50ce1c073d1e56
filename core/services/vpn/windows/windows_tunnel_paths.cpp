/*
 * Works out the file locations of the tunnel driver from two folders: the one of the program,
 * which holds the core, and a per-user data folder for the configuration, the netsh script and the
 * logs. forApp() fills in both from the running application and the environment, and the other
 * methods only join names to them. No folder is created here.
 */
#include "core/services/vpn/windows/windows_tunnel_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString joinPath(const QString& base, const QString& name) {
    QString joined = base;
    // An empty base gets no separator, which would turn the name into a path from the root; "data"
    // and "logs" give data/logs, or data\logs on Windows.
    if (!joined.isEmpty() && !joined.endsWith(QDir::separator()) && !joined.endsWith(QLatin1Char('/')))
        joined += QDir::separator();
    return QDir::toNativeSeparators(joined + name);
}

QString WindowsTunnelPaths::dataDirectoryFor(const QString& localAppData, const QString& fallbackDirectory) {
    const QString base = localAppData.isEmpty() ? fallbackDirectory : localAppData;
    return joinPath(QDir::toNativeSeparators(base), QStringLiteral("Norvane VPN"));
}

QString WindowsTunnelPaths::fallbackDirectory() {
#ifdef Q_OS_WIN
    // The user's own temporary folder (under the profile, the user's only).
    return QDir::toNativeSeparators(QDir::tempPath());
#else
    // The temporary folder is shared here: another user could read the logs
    // or prepare the folder. The user's data folder holds the preferences too.
    return QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
#endif
}

WindowsTunnelPaths WindowsTunnelPaths::forApp() {
    WindowsTunnelPaths paths;
    // Needs a QCoreApplication to exist, as applicationDirPath() does.
    paths.executableDirectory = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    paths.dataDirectory = dataDirectoryFor(qEnvironmentVariable("LOCALAPPDATA"), fallbackDirectory());
    return paths;
}

QString WindowsTunnelPaths::xrayExecutable() const {
    const QString exe = joinPath(executableDirectory, QStringLiteral("xray.exe"));
#ifdef _WIN32
    return exe;
#else
    // Checked on each call, so the result changes when the file appears or goes.
    if (QFileInfo(exe).isFile()) return exe;
    return joinPath(executableDirectory, QStringLiteral("xray"));
#endif
}

QString WindowsTunnelPaths::xrayConfig() const {
    return joinPath(dataDirectory, QStringLiteral("xray_config.json"));
}
QString WindowsTunnelPaths::logDirectory() const {
    return joinPath(dataDirectory, QStringLiteral("logs"));
}
QString WindowsTunnelPaths::xrayLog() const {
    return joinPath(logDirectory(), QStringLiteral("xray.log"));
}
QString WindowsTunnelPaths::tunnelLog() const {
    return joinPath(logDirectory(), QStringLiteral("tunnel.log"));
}
QString WindowsTunnelPaths::netshScript() const {
    return joinPath(dataDirectory, QStringLiteral("netsh-script.txt"));
}
