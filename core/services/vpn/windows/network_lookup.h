// The computer's interfaces, name resolution and the bind test.
#pragma once

#include "core/services/vpn/windows/tunnel_errors.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

struct NamedInterface {
    QString name;
    QStringList addresses;  // IPv4 and IPv6 address texts

    bool operator==(const NamedInterface&) const = default;
};

struct DefaultRoute {
    QString interfaceAddress;  // IPv4 address of the interface the route leaves through
    int metric = 0;

    bool operator==(const DefaultRoute&) const = default;
};

class NetworkLookup {
public:
    virtual ~NetworkLookup() = default;
    virtual QCoro::Task<QList<NamedInterface>> interfaces() = 0;
    // The first IPv4 address of `host`; throws SocketException.
    virtual QCoro::Task<QString> ipv4Of(QString host) = 0;
    // Whether a UDP socket can be bound to `address`.
    virtual QCoro::Task<bool> canBind(QString address) = 0;
};

class IoNetworkLookup : public NetworkLookup {
public:
    // `standInMode`: name look-ups are refused (nothing may leave this
    // machine); the stand-in set-up supplies its own look-up.
    explicit IoNetworkLookup(bool standInMode = false) : m_standInMode(standInMode) {}

    QCoro::Task<QList<NamedInterface>> interfaces() override;
    QCoro::Task<QString> ipv4Of(QString host) override;
    QCoro::Task<bool> canBind(QString address) override;

private:
    bool m_standInMode;
};
