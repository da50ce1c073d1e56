// Turn the text output of the Windows tools into values. They never fail on
// unexpected text: lines that do not match are passed over.
#pragma once

#include "core/services/vpn/windows/network_lookup.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Rows of `netsh interface ipv4 show interfaces`: interface name -> index.
QMap<QString, int> parseInterfaceIndexes(const QString& output);
// The IPv4 default route of `route print -4 0.0.0.0` with the lowest metric,
// rows through an excluded interface address left out.
std::optional<DefaultRoute> parseDefaultRoute(const QString& output, const QSet<QString>& excluded);
// Both IPv4 half-default routes go through 10.233.233.2.
bool hasHalfRoutes(const QString& output);
// Either of them does (what a disconnect must have removed).
bool hasAnyHalfRoute(const QString& output);
// Instance ids of disconnected Xray Wintun adapters in `pnputil /enum-devices` output.
QStringList leftoverXrayAdapters(const QString& output);
// `tasklist` CSV output lists "xray.exe".
bool listsXrayProcess(const QString& output);
// The first interface holding `address`.
std::optional<QString> interfaceNameFor(const QString& address, const QList<NamedInterface>& interfaces);
