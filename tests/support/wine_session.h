#pragma once

// Windows programs run under Wine in the prefix that one CTest run makes
// for all its Wine tests (the fixture "wine_prefix", tests/host/CMakeLists.txt).
// CTest hands over where everything is in the environment:
//   NORVANE_WINE            the wine64 loader
//   NORVANE_WINESERVER      its wineserver
//   NORVANE_WINE_FOLDER     the run's folder: the prefix in prefix/, a home
//                           folder of its own in home/
//   NORVANE_WIN32_PROGRAMS  the folder of the MinGW-built programs
// A session keeps the prefix's wineserver up while it lives (a program then
// starts in a tenth of a second, not in one) and ends every process of the
// prefix when it goes.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <memory>

namespace ftest {

class WineSession {
public:
    WineSession();
    ~WineSession();
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;

    // Empty when the session is ready, else what is missing.
    QString problem() const { return m_problem; }

    // The MinGW-built program `name` (e.g. "host_probe.exe").
    QString program(const QString& name) const;
    // The Windows name of a Linux path (drive Z: is the Linux root).
    static QString windowsPath(const QString& path);

    struct Result {
        bool finished = false;
        int exitCode = -1;
        QStringList lines;
    };
    // Runs the program to its end (at most `timeoutMs`) with `extra` added to
    // the environment.
    Result run(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra = {},
               int timeoutMs = 60000) const;
    // Starts the program and leaves it running.
    std::unique_ptr<QProcess> start(const QString& program, const QStringList& arguments,
                                    const QProcessEnvironment& extra = {}) const;

private:
    QProcessEnvironment environment(const QProcessEnvironment& extra) const;
    void stopServer() const;

    QString m_wine;
    QString m_server;
    QString m_folder;
    QString m_programs;
    QString m_problem;
};

}  // namespace ftest
