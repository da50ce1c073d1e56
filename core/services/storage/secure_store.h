// The secure store: one text value per key, kept across runs in the
// platform's credential store (QtKeychain: Windows Credential Manager,
// the Secret Service on Linux). Tests use InMemorySecureStore.
#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>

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

// The real store. On Windows the entries are written only in the current
// form of the credential store; there is no fallback to a plain file.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("Norvane VPN"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

private:
    QString m_service;
};

class InMemorySecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    // Test switch: every following operation raises SecureStorageException.
    void setFailing(bool failing) { m_failing = failing; }
    const QHash<QString, QString>& values() const { return m_values; }

private:
    void failIfAsked() const;

    QHash<QString, QString> m_values;
    bool m_failing = false;
};
