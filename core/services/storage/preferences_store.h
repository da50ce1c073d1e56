// The preferences store: key-value pairs kept in one JSON file in the data
// folder, loaded into memory when the store is opened; every change is
// saved atomically (the file is replaced whole, never half written).
//
// Two handles address the one store: SharedPreferences (synchronous reads
// from memory, awaited writes) and SharedPreferencesAsync (every operation
// awaited). A write through either changes only the key written; the
// asynchronous handle's clear removes every key.
#pragma once

#include "core/errors/exceptions.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>

// The preferences file exists but cannot be read: `transient` when it could
// not be opened or looked for (another program may hold it for a moment), not
// when its content is not a JSON object or nests too deep.
class PreferencesUnreadableException : public StorageException {
public:
    PreferencesUnreadableException(QString message, bool transient)
        : StorageException(std::move(message)), m_transient(transient) {}
    bool isTransient() const { return m_transient; }

private:
    bool m_transient;
};

class PreferencesStore {
public:
    using Json = nlohmann::ordered_json;

    // Opens the store on `filePath`, reading the file when it exists. A file
    // that exists but cannot be opened, is not a JSON object or nests deeper
    // than HttpClient::kMaxJsonDepth, and a file whose folder may not be
    // searched, raise PreferencesUnreadableException and stay untouched: no
    // write may replace settings that could not be read.
    explicit PreferencesStore(QString filePath);

    // "<data folder>/preferences.json": the data folder is "Norvane VPN"
    // under LOCALAPPDATA, or under the user's generic data folder when
    // LOCALAPPDATA is not set.
    static QString defaultFilePath();

    const QString& filePath() const { return m_filePath; }

    std::optional<Json> value(const QString& key) const;
    bool contains(const QString& key) const;
    QStringList keys() const;

    // Each change is saved at once; when the file cannot be written the
    // change is undone in memory and StorageException is raised.
    void setValue(const QString& key, Json value);
    void remove(const QString& key);
    void clear();

private:
    void save(const Json& values) const;

    QString m_filePath;
    Json m_values = Json::object();
};

class SharedPreferences {
public:
    explicit SharedPreferences(std::shared_ptr<PreferencesStore> store) : m_store(std::move(store)) {}

    // The awaited registration: opens the store file at `filePath` (the
    // default file when empty). A file that cannot be opened is tried
    // kOpenAttempts times, `retryPause` apart; a file that stays unreadable
    // raises PreferencesUnreadableException, and start-up fails.
    static QCoro::Task<std::shared_ptr<SharedPreferences>> getInstance(
        QString filePath = {}, std::chrono::milliseconds retryPause = std::chrono::milliseconds(200));
    static constexpr int kOpenAttempts = 4;

    const std::shared_ptr<PreferencesStore>& store() const { return m_store; }

    // Reads answer from memory: none when absent; a value of another type
    // raises StorageException.
    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;
    bool containsKey(const QString& key) const;
    QStringList getKeys() const;

    QCoro::Task<void> setString(QString key, QString value);
    QCoro::Task<void> setBool(QString key, bool value);
    QCoro::Task<void> setInt(QString key, qint64 value);
    QCoro::Task<void> setDouble(QString key, double value);
    QCoro::Task<void> setStringList(QString key, QStringList value);
    QCoro::Task<void> remove(QString key);

private:
    std::shared_ptr<PreferencesStore> m_store;
};

class SharedPreferencesAsync {
public:
    explicit SharedPreferencesAsync(std::shared_ptr<PreferencesStore> store) : m_store(std::move(store)) {}

    const std::shared_ptr<PreferencesStore>& store() const { return m_store; }

    QCoro::Task<std::optional<QString>> getString(QString key) const;
    QCoro::Task<std::optional<bool>> getBool(QString key) const;
    QCoro::Task<std::optional<qint64>> getInt(QString key) const;
    QCoro::Task<std::optional<double>> getDouble(QString key) const;
    QCoro::Task<std::optional<QStringList>> getStringList(QString key) const;
    QCoro::Task<bool> containsKey(QString key) const;
    QCoro::Task<QStringList> getKeys() const;

    QCoro::Task<void> setString(QString key, QString value);
    QCoro::Task<void> setBool(QString key, bool value);
    QCoro::Task<void> setInt(QString key, qint64 value);
    QCoro::Task<void> setDouble(QString key, double value);
    QCoro::Task<void> setStringList(QString key, QStringList value);
    QCoro::Task<void> remove(QString key);
    // Removes every key of the store, also those written through the
    // synchronous handle.
    QCoro::Task<void> clear();

private:
    std::shared_ptr<PreferencesStore> m_store;
};
