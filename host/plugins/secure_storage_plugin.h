// Secure storage through QtKeychain: the Windows Credential Manager there, the
// Secret Service on Linux. Every operation answers once with finished().
#pragma once

#include <QObject>
#include <QString>

namespace host {

class SecureStoragePlugin : public QObject {
    Q_OBJECT
public:
    // The keychain service under which every key is kept.
    static constexpr const char* kService = "Norvane VPN";

    explicit SecureStoragePlugin(QObject* parent = nullptr);

    // Each returns the request id that its finished() carries.
    Q_INVOKABLE int read(const QString& key);
    Q_INVOKABLE int write(const QString& key, const QString& value);
    Q_INVOKABLE int remove(const QString& key);

signals:
    // ok: the operation succeeded (a read of a missing key and the removal of
    // a missing key succeed); found: a read found the key; value: what it
    // read; error: the store's message when ok is false.
    void finished(int requestId, bool ok, bool found, const QString& value, const QString& error);

private:
    int nextRequest() { return ++m_lastRequest; }

    int m_lastRequest = 0;
};

}  // namespace host
