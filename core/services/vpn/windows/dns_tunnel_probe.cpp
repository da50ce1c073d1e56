/*
 * Sends one DNS query over UDP and reports whether a reply with the same id came back in time.
 * answers() builds the packet with dnsQuery(), connects the socket's signals to shared completions
 * and suspends until a reply, a socket error or the end of the limit. The socket lives in the
 * coroutine's frame, so each call has its own port and id.
 */
#include "core/services/vpn/windows/dns_tunnel_probe.h"

#include "core/services/vpn/connection_exceptions.h"
#include "core/services/vpn/windows/completion.h"
#include "core/services/vpn/windows/network_lookup.h"

#include <QDateTime>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <memory>

// The header is id, flags 0x0100, a question count of 1 and six zero bytes for the other three
// counts. An id of 0x1234 starts the packet with 12 34 01 00 00 01.
QByteArray DnsTunnelProbe::dnsQuery(quint16 id, const QString& hostName) {
    QByteArray query;
    query.append(static_cast<char>(id >> 8));
    query.append(static_cast<char>(id & 0xff));
    query.append('\x01');
    query.append('\x00');
    query.append('\x00');
    query.append('\x01');
    query.append(6, '\x00');
    for (const QString& label : hostName.split(QLatin1Char('.'))) {
        const QByteArray bytes = label.toLatin1();
        query.append(static_cast<char>(bytes.size()));
        query.append(bytes);
    }
    query.append('\x00');
    query.append('\x00');
    query.append('\x01');
    query.append('\x00');
    query.append('\x01');
    return query;
}

// Compares the first two bytes, high byte first, with the id; a shorter datagram is no answer.
bool DnsTunnelProbe::isAnswer(const QByteArray& datagram, quint16 id) {
    if (datagram.size() < 2) return false;
    const quint16 got = static_cast<quint16>((static_cast<quint8>(datagram[0]) << 8) | static_cast<quint8>(datagram[1]));
    return got == id;
}

QCoro::Task<bool> DnsTunnelProbe::answers(std::chrono::milliseconds timeout) {
    QHostAddress resolver;
    if (!resolver.setAddress(m_resolver)) throw SocketException(QStringLiteral("not an address: ") + m_resolver);
    if (m_standInMode && !resolver.isLoopback()) {
        throw TunnelStartException(QStringLiteral("the DNS probe refuses the resolver ") + m_resolver +
                                   QStringLiteral(" in stand-in mode: only loopback resolvers are allowed"));
    }

    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0)) throw SocketException(socket->errorString());
    // The low 16 bits of the clock in microseconds, so successive probes normally differ and a
    // late reply to an earlier one does not match.
    const quint16 id = static_cast<quint16>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count() %
        65536);
    Completion answered;
    Completion failed;
    QUdpSocket* s = socket.get();
    QObject::connect(s, &QUdpSocket::readyRead, [s, id, answered]() mutable {
        while (s->hasPendingDatagrams()) {
            const QNetworkDatagram datagram = s->receiveDatagram();
            if (isAnswer(datagram.data(), id)) answered.complete();
        }
    });
    QObject::connect(s, &QUdpSocket::errorOccurred, [failed]() mutable { failed.complete(); });
    const QByteArray query = dnsQuery(id, m_hostName);
    if (s->writeDatagram(query, resolver, m_port) != query.size()) {
        const QString error = s->errorString();
        s->disconnect();
        throw SocketException(error);
    }

    // The answer, a socket error, or the end of the limit, whichever comes first.
    Completion settled;
    // Qt calls slots in the order they were connected, so the slot above has already judged the
    // datagrams when this one looks at `answered`. A foreign datagram leaves the wait running.
    QObject::connect(s, &QUdpSocket::readyRead, [answered, settled]() mutable {
        if (answered.isComplete()) settled.complete();
    });
    QObject::connect(s, &QUdpSocket::errorOccurred, [settled]() mutable { settled.complete(); });
    co_await settled.wait(timeout);
    const bool ok = answered.isComplete();
    // Read before close(), which clears the error text.
    const QString error = failed.isComplete() ? s->errorString() : QString();
    s->disconnect();
    s->close();
    // An answer outweighs a socket error; silence without an error returns false.
    if (!ok && !error.isEmpty()) throw SocketException(error);
    co_return ok;
}
