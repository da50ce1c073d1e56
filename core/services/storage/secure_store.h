// The secure store: one text value per key, kept across runs in the
// platform's credential store (QtKeychain: Windows Credential Manager,
// the Secret Service on Linux). Tests use InMemorySecureStore.
#pragma once

#include "core/services/storage/credential_chunks.h"

#include <QCoroTask>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class SecureStore {
public:
    virtual ~SecureStore() = default;
    // The value, or none when nothing is stored under the key. Other
    // failures raise SecureStorageException.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Replaces the value under the key.
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Deletes the key; deleting a missing key succeeds.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

// The QtKeychain store (the Secret Service on Linux). No fallback to a
// plain file.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("Norvane VPN"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};

// A store over a credential store that holds little per entry (the Windows
// Credential Manager): each value under "<service>/<key>", split into parts
// when it is longer than one entry holds, read back whole. Failures raise
// SecureStorageException.
class CredentialSecureStore final : public SecureStore {
public:
    explicit CredentialSecureStore(std::shared_ptr<credentials::CredentialBackend> backend,
                                   QString service = QStringLiteral("Norvane VPN"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    std::shared_ptr<credentials::CredentialBackend> m_backend;
    credentials::ChunkedCredentials m_chunks;
};

// The platform's store: the Credential Manager in parts on Windows,
// QtKeychain (the Secret Service) elsewhere.
std::shared_ptr<SecureStore> makePlatformSecureStore();

// Sets up, on a thread of its own, what the platform store's first answer
// otherwise waits for, and returns at once. With the Secret Service
// (libsecret under QtKeychain) the first lookup loads libsecret, connects to
// the session bus, creates libsecret's shared proxy of the service and opens
// an encrypted session (a key exchange), each step continued by the UI
// thread's event loop; done here beforehand, the first read is a search and
// one fetch. Reads and writes nothing; a failure only leaves the work to the
// first read, as before. Does nothing elsewhere (the Credential Manager
// answers at once).
void prepareSecureStoreConnection();

class InMemorySecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // Test switch: every following operation raises SecureStorageException.
    void setFailing(bool failing) { m_failing = failing; }
    // Test switch: every following removal raises SecureStorageException.
    void setFailingRemovals(bool failing) { m_failingRemovals = failing; }
    const QHash<QString, QString>& values() const { return m_values; }

private:
    void failIfAsked() const;

    QHash<QString, QString> m_values;
    bool m_failing = false;
    bool m_failingRemovals = false;
};
