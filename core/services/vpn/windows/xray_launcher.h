// Starts the core and follows it; copies its output into "xray.log".
#pragma once

#include "core/services/vpn/windows/completion.h"
#include "core/services/vpn/windows/tunnel_errors.h"
#include "core/services/vpn/windows/windows_tunnel_paths.h"

#include <QCoroTask>
#include <QFile>
#include <QObject>
#include <QStringDecoder>

#include <chrono>
#include <memory>
#include <optional>

class QProcess;

// One started core process.
class XrayRun {
public:
    virtual ~XrayRun() = default;
    virtual qint64 pid() const = 0;
    // Ends the process at once (forced termination).
    virtual void kill() = 0;

    // The exit code once the process has ended and its output has been
    // copied; none when `limit` passes first (negative: no limit).
    QCoro::Task<std::optional<int>> exitCode(std::chrono::milliseconds limit = std::chrono::milliseconds(-1)) const;
    bool hasExited() const { return m_exited.isComplete(); }

protected:
    // Called once by the implementation when the exit code is known.
    void deliverExit(int code);

private:
    Completion m_exited;
    int m_code = -1;
};

class XrayLauncher {
public:
    virtual ~XrayLauncher() = default;
    // Starts the core with the configuration file; throws when it cannot start.
    virtual QCoro::Task<std::shared_ptr<XrayRun>> start(QString configPath) = 0;
};

class IoXrayLauncher : public XrayLauncher {
public:
    // `logMaxBytes`: "xray.log" is rotated like "tunnel.log".
    explicit IoXrayLauncher(WindowsTunnelPaths paths, qint64 logMaxBytes = 2097152)
        : m_paths(std::move(paths)), m_logMaxBytes(logMaxBytes) {}

    QCoro::Task<std::shared_ptr<XrayRun>> start(QString configPath) override;
    qint64 processesStarted() const { return m_started; }

private:
    WindowsTunnelPaths m_paths;
    qint64 m_logMaxBytes;
    qint64 m_started = 0;
};

// Copies the core's output into "xray.log": each channel decoded as strict
// UTF-8; the first malformed sequence stops the copying (the rest is read and
// dropped); the file is rotated beyond its limit.
class XrayLogPump {
public:
    XrayLogPump(QString path, qint64 maxBytes);
    // Opens the file and writes the header line; returns false when it cannot.
    bool open(qint64 pid);
    void append(int channel, const QByteArray& bytes);
    void close();
    bool isCopying() const { return m_file.isOpen(); }

private:
    // The log holds what the core prints about the connection: its user's only.
    bool openOwnerOnly();

    QString m_path;
    qint64 m_maxBytes;
    QFile m_file;
    QStringDecoder m_decoders[2];
};
