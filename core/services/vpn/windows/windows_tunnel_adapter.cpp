/*
 * Builds the command lines for the tunnel adapter and for the Windows tools around it; nothing is
 * run here. configure() and clear() return netsh commands that can be run one by one or be turned
 * into a single file with script() and run through netshScript(). configure() adds routes and an
 * IPv6 address, which fails where they exist already, so clear() has to run before it on an
 * adapter that may have been set up before.
 */
#include "core/services/vpn/windows/windows_tunnel_adapter.h"

namespace WindowsTunnelAdapter {

namespace {
ProcessCommand netsh(QStringList arguments) {
    return ProcessCommand{QStringLiteral("netsh"), std::move(arguments)};
}
// The adapter's name is written out here and again in kName, by which the adapter is looked up;
// the two must stay the same.
const QString kInterface = QStringLiteral("interface=NorvaneTunnel");
const QString kNameArg = QStringLiteral("name=NorvaneTunnel");
}  // namespace

QStringList dnsServers() {
    return {QStringLiteral("8.8.8.8"), QStringLiteral("1.1.1.1")};
}

QList<ProcessCommand> configure() {
    QList<ProcessCommand> commands;
    // Without duplicate address detection (dadtransmits=0) the addresses set below need not wait
    // for that check before they can be used.
    commands << netsh({"interface", "ipv4", "set", "interface", kInterface, "metric=1", "dadtransmits=0"});
    commands << netsh({"interface", "ipv6", "set", "interface", kInterface, "metric=1", "dadtransmits=0"});
    commands << netsh({"interface", "ipv4", "set", "address", kNameArg, "source=static", "address=10.233.233.2",
                       "mask=255.255.255.252", "store=active"});
    commands << netsh(
        {"interface", "ipv6", "add", "address", kInterface, "address=fdfe:dcba:9876::2/126", "store=active"});
    const QStringList dns = dnsServers();
    // validate=no keeps netsh from testing the server, which would need a working tunnel at this
    // point.
    commands << netsh({"interface", "ipv4", "set", "dnsservers", kNameArg, "source=static", "address=" + dns.first(),
                       "register=none", "validate=no"});
    // netsh counts servers from 1 and the first is set above, so dns[1] gets index=2.
    for (int i = 1; i < dns.size(); ++i) {
        commands << netsh({"interface", "ipv4", "add", "dnsservers", kNameArg, "address=" + dns[i],
                           "index=" + QString::number(i + 1), "validate=no"});
    }
    // Two /1 routes cover all of IPv4 and win over the /0 default route because they are more
    // specific. The default route itself stays untouched, so removing these two is enough to go
    // back to it.
    for (const char* prefix : {"0.0.0.0/1", "128.0.0.0/1"}) {
        commands << netsh({"interface", "ipv4", "add", "route", QStringLiteral("prefix=") + prefix, kInterface,
                           "nexthop=0.0.0.0", "metric=1", "store=active"});
    }
    for (const char* prefix : {"::/1", "8000::/1"}) {
        commands << netsh({"interface", "ipv6", "add", "route", QStringLiteral("prefix=") + prefix, kInterface,
                           "metric=1", "store=active"});
    }
    return commands;
}

// Takes back what configure() adds. The IPv4 address and the DNS servers stay: their "set"
// commands replace an earlier value instead of failing on it.
QList<ProcessCommand> clear() {
    QList<ProcessCommand> commands;
    for (const char* prefix : {"0.0.0.0/1", "128.0.0.0/1"}) {
        commands << netsh(
            {"interface", "ipv4", "delete", "route", QStringLiteral("prefix=") + prefix, kInterface, "store=active"});
    }
    for (const char* prefix : {"::/1", "8000::/1"}) {
        commands << netsh(
            {"interface", "ipv6", "delete", "route", QStringLiteral("prefix=") + prefix, kInterface, "store=active"});
    }
    commands << netsh({"interface", "ipv6", "delete", "address", kInterface, "address=fdfe:dcba:9876::2", "store=active"});
    return commands;
}

QString script(const QList<ProcessCommand>& commands) {
    QStringList lines;
    // The executable is dropped, so the list must hold netsh commands only. Arguments are joined
    // without quoting, so none may contain a blank.
    for (const ProcessCommand& command : commands) lines << command.arguments.join(QLatin1Char(' '));
    return lines.join(QStringLiteral("\r\n"));
}

ProcessCommand showInterfaces() {
    return netsh({"interface", "ipv4", "show", "interfaces"});
}
ProcessCommand routePrint() {
    return ProcessCommand{QStringLiteral("route"), QStringList{"print", "-4"}};
}
ProcessCommand routePrintDefault() {
    return ProcessCommand{QStringLiteral("route"), QStringList{"print", "-4", "0.0.0.0"}};
}
ProcessCommand listXrayProcesses() {
    return ProcessCommand{QStringLiteral("tasklist"), QStringList{"/fi", "imagename eq xray.exe", "/fo", "csv", "/nh"}};
}
ProcessCommand listDisconnectedNetDevices() {
    return ProcessCommand{QStringLiteral("pnputil"), QStringList{"/enum-devices", "/disconnected", "/class", "Net"}};
}
ProcessCommand removeDevice(const QString& instanceId) {
    return ProcessCommand{QStringLiteral("pnputil"), QStringList{QStringLiteral("/remove-device"), instanceId}};
}

ProcessCommand netshScript(const QString& path) {
    return netsh({QStringLiteral("-f"), path});
}

// Doubling makes PowerShell read the quote as a character of the string: O'Brien becomes O''Brien.
QString powerShellQuoted(const QString& text) {
    QString quoted;
    quoted.reserve(text.size() + 8);
    for (const QChar c : text) {
        quoted += c;
        // ' and the typographic single quotes ‘ ’ ‚ ‛ all end a single-quoted string.
        if (c == QChar(0x27) || c == QChar(0x2018) || c == QChar(0x2019) || c == QChar(0x201A) || c == QChar(0x201B))
            quoted += c;
    }
    return quoted;
}

ProcessCommand stopLeftoverXray(const QString& xrayPath) {
    // The path filter spares an xray process started from another folder. Finding no process is no
    // error here, since SilentlyContinue hides it.
    const QString script = QStringLiteral(
                               "Get-Process -Name xray -ErrorAction SilentlyContinue | "
                               "Where-Object { $_.Path -eq '") +
                           powerShellQuoted(xrayPath) + QStringLiteral("' } | Stop-Process -Force");
    return ProcessCommand{
        QStringLiteral("powershell"),
        {QStringLiteral("-NoProfile"), QStringLiteral("-NonInteractive"), QStringLiteral("-Command"), script}};
}

}  // namespace WindowsTunnelAdapter
