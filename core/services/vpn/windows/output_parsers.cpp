/*
 * Reads interface indexes, routes, device ids and process names out of console text with regular
 * expressions. The patterns rely on the shape of a row, not on headings or labels, which Windows
 * translates. Each function works on its argument alone and keeps no state, so an empty or failed
 * output gives an empty, false or missing result; callers that must tell "not there" from "tool
 * failed" have to look at the exit code.
 */
#include "core/services/vpn/windows/output_parsers.h"

#include <QRegularExpression>

namespace {

QStringList lines(const QString& output) {
    static const QRegularExpression lineBreak(QStringLiteral("\\r?\\n"));
    return output.split(lineBreak);
}

}  // namespace

QMap<QString, int> parseInterfaceIndexes(const QString& output) {
    // A row such as "12 1 1500 connected NorvaneTunnel" gives NorvaneTunnel -> 12. The name is the
    // rest of the line and may hold blanks; the second and third numbers are matched but not used.
    static const QRegularExpression row(QStringLiteral("^\\s*(\\d+)\\s+(\\d+)\\s+(\\d+)\\s+\\S+\\s+(.+?)\\s*$"));
    QMap<QString, int> indexes;
    for (const QString& line : lines(output)) {
        const auto match = row.match(line);
        if (!match.hasMatch()) continue;
        bool ok = false;
        const int index = match.captured(1).toInt(&ok);
        if (ok) indexes.insert(match.captured(4), index);
    }
    return indexes;
}

std::optional<DefaultRoute> parseDefaultRoute(const QString& output, const QSet<QString>& excluded) {
    static const QRegularExpression row(
        QStringLiteral("^\\s*0\\.0\\.0\\.0\\s+0\\.0\\.0\\.0\\s+(\\S+)\\s+(\\d{1,3}(?:\\.\\d{1,3}){3})\\s+(\\d+)\\s*$"));
    std::optional<DefaultRoute> best;
    for (const QString& line : lines(output)) {
        const auto match = row.match(line);
        if (!match.hasMatch()) continue;
        const QString address = match.captured(2);
        if (excluded.contains(address)) continue;
        bool ok = false;
        const int metric = match.captured(3).toInt(&ok);
        if (!ok) continue;
        // On equal metrics the earlier row stays.
        if (!best || metric < best->metric) best = DefaultRoute{address, metric};
    }
    return best;
}

namespace {

// Which of the two IPv4 half-default routes go through 10.233.233.2.
std::pair<bool, bool> halfRoutesThroughTunnel(const QString& output) {
    static const QRegularExpression row(QStringLiteral(
        "^\\s*(0\\.0\\.0\\.0|128\\.0\\.0\\.0)\\s+128\\.0\\.0\\.0\\s+\\S+\\s+(\\d{1,3}(?:\\.\\d{1,3}){3})\\s+\\d+\\s*$"));
    bool low = false;
    bool high = false;
    for (const QString& line : lines(output)) {
        const auto match = row.match(line);
        if (!match.hasMatch() || match.captured(2) != QLatin1String("10.233.233.2")) continue;
        if (match.captured(1) == QLatin1String("0.0.0.0"))
            low = true;
        else
            high = true;
    }
    return {low, high};
}

}  // namespace

bool hasHalfRoutes(const QString& output) {
    const auto [low, high] = halfRoutesThroughTunnel(output);
    return low && high;
}

bool hasAnyHalfRoute(const QString& output) {
    const auto [low, high] = halfRoutesThroughTunnel(output);
    return low || high;
}

QStringList leftoverXrayAdapters(const QString& output) {
    static const QRegularExpression blockBreak(QStringLiteral("\\r?\\n\\s*\\r?\\n"));
    static const QRegularExpression instanceId(QStringLiteral("SWD\\\\WINTUN\\\\\\{[0-9A-Fa-f-]+\\}"),
                                               QRegularExpression::CaseInsensitiveOption);
    QStringList ids;
    // Blank lines part the devices, so an id and a description count together only within one
    // block.
    for (const QString& block : output.split(blockBreak)) {
        const auto match = instanceId.match(block);
        if (!match.hasMatch()) continue;
        bool described = false;
        for (const QString& line : lines(block)) {
            if (line.trimmed().endsWith(QLatin1String("Xray Tunnel"))) {
                described = true;
                break;
            }
        }
        if (described) ids.append(match.captured(0));
    }
    return ids;
}

bool listsXrayProcess(const QString& output) {
    // The quotes belong to the match: "myxray.exe" is not taken for the core.
    return output.toLower().contains(QLatin1String("\"xray.exe\""));
}

std::optional<QString> interfaceNameFor(const QString& address, const QList<NamedInterface>& interfaces) {
    for (const NamedInterface& iface : interfaces) {
        // Compares texts, so `address` must be spelled the way the interface list spells it.
        if (iface.addresses.contains(address)) return iface.name;
    }
    return std::nullopt;
}
