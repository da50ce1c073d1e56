/*
 * Answers questions about the local network through Qt: which interfaces hold which addresses,
 * what IPv4 address a host name has, and whether an address can be bound. Only the name look-up
 * suspends; the other two finish within the call.
 */
#include "core/services/vpn/windows/network_lookup.h"

#include "core/services/vpn/windows/completion.h"

#include <QHostInfo>
#include <QNetworkInterface>
#include <QUdpSocket>

QCoro::Task<QList<NamedInterface>> IoNetworkLookup::interfaces() {
    QList<NamedInterface> result;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        NamedInterface named{iface.humanReadableName(), {}};
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            // An interface whose addresses are all passed over here is still listed, with an empty
            // address list.
            if (ip.isLoopback() || ip.isLinkLocal()) continue;
            if (ip.protocol() != QAbstractSocket::IPv4Protocol && ip.protocol() != QAbstractSocket::IPv6Protocol)
                continue;
            named.addresses.append(ip.toString());
        }
        result.append(named);
    }
    co_return result;
}

QCoro::Task<QString> IoNetworkLookup::ipv4Of(QString host) {
    // In this mode an IPv4 literal is returned as it is and a name is refused before any look-up
    // starts.
    if (m_standInMode) {
        const QHostAddress literal(host);
        if (literal.protocol() == QAbstractSocket::IPv4Protocol) co_return literal.toString();
        throw SocketException(QStringLiteral("name look-ups are off in stand-in mode"));
    }
    // Shared with the callback, which fills it before completing `done`; the coroutine reads it
    // after that.
    auto info = std::make_shared<QHostInfo>();
    Completion done;
    QHostInfo::lookupHost(host, [info, done](const QHostInfo& answer) mutable {
        *info = answer;
        done.complete();
    });
    co_await done.wait();
    if (info->error() != QHostInfo::NoError) throw SocketException(info->errorString());
    for (const QHostAddress& address : info->addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) co_return address.toString();
    }
    throw SocketException(QStringLiteral("no IPv4 address for ") + host);
}

QCoro::Task<bool> IoNetworkLookup::canBind(QString address) {
    QHostAddress host;
    if (!host.setAddress(address)) co_return false;
    QUdpSocket socket;
    // Port 0 lets the system pick a free port, so the result depends on the address and not on a
    // port in use.
    const bool bound = socket.bind(host, 0);
    socket.close();
    co_return bound;
}
