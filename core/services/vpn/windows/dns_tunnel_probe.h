// Proves the tunnel: a DNS query to a public resolver, which only the
// half-default routes can carry, and its answer.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>

class TunnelProbe {
public:
    virtual ~TunnelProbe() = default;
    // True when an answer arrived within `timeout`; throws SocketException.
    virtual QCoro::Task<bool> answers(std::chrono::milliseconds timeout) = 0;
};

class DnsTunnelProbe : public TunnelProbe {
public:
    static constexpr const char* kHostName = "www.google.com";

    // `standInMode`: only a loopback resolver is accepted (answers() throws
    // TunnelStartException for any other before anything is sent).
    DnsTunnelProbe(QString resolver, quint16 port, QString hostName = QString::fromLatin1(kHostName),
                   bool standInMode = false)
        : m_resolver(std::move(resolver)), m_port(port), m_hostName(std::move(hostName)), m_standInMode(standInMode) {}

    const QString& resolver() const { return m_resolver; }
    quint16 port() const { return m_port; }
    const QString& hostName() const { return m_hostName; }

    QCoro::Task<bool> answers(std::chrono::milliseconds timeout) override;

    // The standard query (RFC 1035) for `id`: recursion desired, one A/IN question.
    static QByteArray dnsQuery(quint16 id, const QString& hostName);
    // Whether `datagram` answers the query with `id`.
    static bool isAnswer(const QByteArray& datagram, quint16 id);

private:
    QString m_resolver;
    quint16 m_port;
    QString m_hostName;
    bool m_standInMode;
};
