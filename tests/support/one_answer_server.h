// A one-shot HTTP server on loopback that runs on a thread of its own, so
// that it goes on sending while the test's event loop is busy. It answers
// one request: a body as it is (Content-Length), or an endless-looking
// chunked body of a given size sent as fast as the client takes it.
#pragma once

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace testsupport {

inline bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// `chunkedBytes` > 0: a chunked body of blanks of that size, declared JSON.
class OneAnswerServer {
public:
    OneAnswerServer(QByteArray body, qint64 chunkedBytes = 0) : m_body(std::move(body)), m_chunkedBytes(chunkedBytes) {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 1);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~OneAnswerServer() {
        m_go = true;
        ::shutdown(m_listener, SHUT_RDWR);
        ::close(m_listener);
        if (m_thread.joinable()) m_thread.join();
    }
    quint16 port() const { return m_port; }
    // Bytes of the body the client has taken so far (sent into the socket).
    qint64 sent() const { return m_sent.load(); }
    // The request has arrived; the answer waits for go() after holdAnswer().
    bool requested() const { return m_requested.load(); }
    void holdAnswer() { m_hold = true; }
    void go() { m_go = true; }

private:
    void serve() {
        const int fd = ::accept(m_listener, nullptr, nullptr);
        if (fd < 0) return;
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            request.append(buffer, n);
        }
        m_requested = true;
        while (m_hold && !m_go.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (m_chunkedBytes > 0) {
            const QByteArray head =
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
            writeAll(fd, head.constData(), static_cast<size_t>(head.size()));
            const QByteArray chunk = QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, ' ') + "\r\n";
            for (qint64 done = 0; done < m_chunkedBytes; done += 64 * 1024) {
                if (!writeAll(fd, chunk.constData(), static_cast<size_t>(chunk.size()))) break;
                m_sent += 64 * 1024;
            }
            writeAll(fd, "0\r\n\r\n", 5);
        } else {
            const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                    QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n";
            writeAll(fd, head.constData(), static_cast<size_t>(head.size()));
            if (writeAll(fd, m_body.constData(), static_cast<size_t>(m_body.size()))) m_sent = m_body.size();
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    QByteArray m_body;
    qint64 m_chunkedBytes;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<qint64> m_sent{0};
    std::atomic<bool> m_requested{false};
    std::atomic<bool> m_go{false};
    std::atomic<bool> m_hold{false};
    std::thread m_thread;
};

}  // namespace testsupport
