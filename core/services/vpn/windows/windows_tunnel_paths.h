// Where the tunnel driver finds the core and keeps its files.
#pragma once

#include <QString>

struct WindowsTunnelPaths {
    // Folder of the core executable and its asset files.
    QString executableDirectory;
    // LOCALAPPDATA (or the fallback folder) followed by "Norvane VPN".
    QString dataDirectory;

    // The paths of this installation and user.
    static WindowsTunnelPaths forApp();
    // The data folder from the value of LOCALAPPDATA (empty: not set) and the fallback folder.
    static QString dataDirectoryFor(const QString& localAppData, const QString& fallbackDirectory);
    // Without LOCALAPPDATA: the user's temporary folder on Windows; elsewhere,
    // where the temporary folder is shared by every user, the user's data
    // folder (as for the preferences).
    static QString fallbackDirectory();

    // The core: "xray.exe" beside the host on Windows; elsewhere "xray.exe"
    // when present in the folder, else "xray".
    QString xrayExecutable() const;
    QString xrayConfig() const;
    QString logDirectory() const;
    QString xrayLog() const;
    QString tunnelLog() const;
    QString netshScript() const;

    bool operator==(const WindowsTunnelPaths&) const = default;
};

// Joins path pieces with the platform's separator.
QString joinPath(const QString& base, const QString& name);
