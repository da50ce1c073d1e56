// The command lists that set up and clear the adapter "NorvaneTunnel".
#pragma once

#include "core/services/vpn/windows/command_runner.h"

#include <QList>
#include <QString>

namespace WindowsTunnelAdapter {

inline constexpr const char* kName = "NorvaneTunnel";
inline constexpr const char* kIpv4Address = "10.233.233.2";
inline constexpr const char* kIpv4Mask = "255.255.255.252";
inline constexpr const char* kIpv6Address = "fdfe:dcba:9876::2";
inline constexpr const char* kIpv6Prefix = "fdfe:dcba:9876::2/126";

QStringList dnsServers();
// The set-up commands, in order.
QList<ProcessCommand> configure();
// The clearing commands, in order.
QList<ProcessCommand> clear();
// A netsh script: the arguments of each command on one line, lines joined
// with CR LF, no line break after the last.
QString script(const QList<ProcessCommand>& commands);
// "netsh" "-f" <path>
ProcessCommand netshScript(const QString& path);
// "netsh" "interface" "ipv4" "show" "interfaces"
ProcessCommand showInterfaces();
// "route" "print" "-4"
ProcessCommand routePrint();
// "route" "print" "-4" "0.0.0.0"
ProcessCommand routePrintDefault();
// "tasklist" "/fi" "imagename eq xray.exe" "/fo" "csv" "/nh"
ProcessCommand listXrayProcesses();
// "pnputil" "/enum-devices" "/disconnected" "/class" "Net"
ProcessCommand listDisconnectedNetDevices();
// "pnputil" "/remove-device" <id>
ProcessCommand removeDevice(const QString& instanceId);
// The powershell command that stops the cores started from `xrayPath`.
ProcessCommand stopLeftoverXray(const QString& xrayPath);
// `text` as a single-quoted PowerShell string body: every quote character
// PowerShell honours inside such a string is doubled.
QString powerShellQuoted(const QString& text);

}  // namespace WindowsTunnelAdapter
