// The shared enumerations. The text form of a member is the enumeration's
// name, "." and the member's name (toString(RoutingMode::inclusive) gives
// "RoutingMode.inclusive").
#pragma once

#include <QString>

enum class VpnConnectionType { disconnected, connected, connecting, disconnecting };
enum class RoutingMode { inclusive, exclusive };
enum class StorageUnits { mb, gb };
enum class RequestType { get, post, delete_, patch };

QString toString(VpnConnectionType value);
QString toString(RoutingMode value);
QString toString(StorageUnits value);
QString toString(RequestType value);

// The connection state's texts in the current language.
QString status(VpnConnectionType value);
QString buttonText(VpnConnectionType value);

// The traffic unit's text in the current language ("MB", "GB").
QString units(StorageUnits value);
