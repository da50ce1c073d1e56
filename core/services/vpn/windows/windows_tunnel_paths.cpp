#include "core/services/vpn/windows/windows_tunnel_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString joinPath(const QString& base, const QString& name) {
    QString joined = base;
    if (!joined.isEmpty() && !joined.endsWith(QDir::separator()) && !joined.endsWith(QLatin1Char('/')))
        joined += QDir::separator();
    return QDir::toNativeSeparators(joined + name);
}

QString WindowsTunnelPaths::dataDirectoryFor(const QString& localAppData, const QString& tempDirectory) {
    const QString base = localAppData.isEmpty() ? tempDirectory : localAppData;
    return joinPath(QDir::toNativeSeparators(base), QStringLiteral("Norvane VPN"));
}

WindowsTunnelPaths WindowsTunnelPaths::forApp() {
    WindowsTunnelPaths paths;
    paths.executableDirectory = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    paths.dataDirectory =
        dataDirectoryFor(qEnvironmentVariable("LOCALAPPDATA"), QDir::toNativeSeparators(QDir::tempPath()));
    return paths;
}

QString WindowsTunnelPaths::xrayExecutable() const {
    const QString exe = joinPath(executableDirectory, QStringLiteral("xray.exe"));
#ifdef _WIN32
    return exe;
#else
    if (QFileInfo(exe).isFile()) return exe;
    return joinPath(executableDirectory, QStringLiteral("xray"));
#endif
}

QString WindowsTunnelPaths::xrayConfig() const { return joinPath(dataDirectory, QStringLiteral("xray_config.json")); }
QString WindowsTunnelPaths::logDirectory() const { return joinPath(dataDirectory, QStringLiteral("logs")); }
QString WindowsTunnelPaths::xrayLog() const { return joinPath(logDirectory(), QStringLiteral("xray.log")); }
QString WindowsTunnelPaths::tunnelLog() const { return joinPath(logDirectory(), QStringLiteral("tunnel.log")); }
QString WindowsTunnelPaths::netshScript() const { return joinPath(dataDirectory, QStringLiteral("netsh-script.txt")); }
