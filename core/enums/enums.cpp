/*
 * Turns the enumerations into two kinds of text. The toString overloads give fixed identifiers
 * that are the same in every language, while status, buttonText and units read the catalogue
 * through S::current() on each call. A text taken from the second group therefore belongs to the
 * language current at that moment and has to be asked for again after a change.
 */
#include "core/enums/enums.h"

#include "l10n/s.h"

QString toString(VpnConnectionType value) {
    switch (value) {
    case VpnConnectionType::disconnected: return QStringLiteral("VpnConnectionType.disconnected");
    case VpnConnectionType::connected: return QStringLiteral("VpnConnectionType.connected");
    case VpnConnectionType::connecting: return QStringLiteral("VpnConnectionType.connecting");
    case VpnConnectionType::disconnecting: return QStringLiteral("VpnConnectionType.disconnecting");
    }
    // Reached only by a value outside the four enumerators, such as one cast from an integer; the
    // caller then gets a null QString.
    return {};
}

QString toString(RoutingMode value) {
    // Whatever is not inclusive counts as exclusive, so an enumerator added later would silently
    // take that name.
    return value == RoutingMode::inclusive ? QStringLiteral("RoutingMode.inclusive")
                                           : QStringLiteral("RoutingMode.exclusive");
}

QString toString(StorageUnits value) {
    return value == StorageUnits::mb ? QStringLiteral("StorageUnits.mb") : QStringLiteral("StorageUnits.gb");
}

QString toString(RequestType value) {
    switch (value) {
    case RequestType::get: return QStringLiteral("RequestType.get");
    case RequestType::post: return QStringLiteral("RequestType.post");
    // The enumerator carries an underscore because delete is a C++ keyword; the text leaves it
    // out.
    case RequestType::delete_: return QStringLiteral("RequestType.delete");
    case RequestType::patch: return QStringLiteral("RequestType.patch");
    }
    return {};
}

QString status(VpnConnectionType value) {
    S& s = S::current();
    switch (value) {
    case VpnConnectionType::disconnected: return s.commonDisconnected();
    case VpnConnectionType::connected: return s.commonConnected();
    case VpnConnectionType::connecting: return s.dashboardButtonTitleConnecting();
    case VpnConnectionType::disconnecting: return s.dashboardButtonTitleDisconnecting();
    }
    return {};
}

// Settled states name the action a press offers, not the state: disconnected gives the Connect
// title. The two transitional states have the same texts as in status().
QString buttonText(VpnConnectionType value) {
    S& s = S::current();
    switch (value) {
    case VpnConnectionType::disconnected: return s.dashboardButtonTitleConnect();
    case VpnConnectionType::connected: return s.dashboardButtonTitleDisconnect();
    case VpnConnectionType::connecting: return s.dashboardButtonTitleConnecting();
    case VpnConnectionType::disconnecting: return s.dashboardButtonTitleDisconnecting();
    }
    return {};
}

QString units(StorageUnits value) {
    return value == StorageUnits::mb ? S::current().commonMB() : S::current().commonGB();
}
