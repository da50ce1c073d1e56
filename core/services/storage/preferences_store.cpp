/*
 * Keeps preferences as one JSON object in memory, mirrored in a file. Opening a store checks and
 * parses that file; a change is then made on a copy of the object, saved whole, and only
 * afterwards becomes the state in memory. Typed readers turn a stored JSON value into a Qt type or
 * raise an exception on a mismatch, and both handles forward to them. Handles see each other's
 * writes only when they hold the same store pointer. The coroutine reads and writes finish without
 * suspending; only opening a store may wait, between attempts.
 */
#include "core/services/storage/preferences_store.h"

#include "core/errors/exceptions.h"
#include "core/services/http/http_client.h"
#include "core/services/http/json_read.h"
#include "core/utils/owner_only.h"

#include <QCoroTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#endif

using Json = PreferencesStore::Json;

namespace {

// Whether the file is there; raises when that cannot be told (a folder on
// its way that may not be searched): such a store must not open empty and
// then fail at every write, or replace a file it could not see.
bool preferencesFileExists(const QString& path) {
#ifdef Q_OS_UNIX
    // The word "struct" is needed here, since stat also names the function called on the next
    // line.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) return true;
    // Copied at once, because the string building below may make calls that change errno.
    const int error = errno;
    // ENOENT also covers a missing folder on the path, so a first start finds no file and opens
    // empty. Other errors, such as EACCES, raise instead.
    if (error == ENOENT) return false;
    throw PreferencesUnreadableException(QStringLiteral("Cannot look for the preferences file %1: %2")
                                             .arg(path, QString::fromLocal8Bit(std::strerror(error))),
                                         true);
#else
    return QFile::exists(path);
#endif
}

}  // namespace

// With no file the store keeps its empty object and creates nothing on disk; the first save makes
// the folder and the file.
PreferencesStore::PreferencesStore(QString filePath) : m_filePath(std::move(filePath)) {
    if (!preferencesFileExists(m_filePath)) return;
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        // Marked transient, so getInstance tries again. The two refusals below depend on the
        // content, which waiting would not mend, and are passed on at the first attempt.
        throw PreferencesUnreadableException(
            QStringLiteral("Cannot open the preferences file %1: %2").arg(m_filePath, file.errorString()), true);
    }
    const QByteArray bytes = file.readAll();
    // A value nested deeper than any answer the client accepts would be
    // copied and written recursively, past the stack: such a file is
    // refused like any file that is not a JSON object, and stays as it is.
    if (!jsonread::nestsWithin(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                               HttpClient::kMaxJsonDepth)) {
        throw PreferencesUnreadableException(QStringLiteral("The preferences file %1 nests deeper than %2 levels")
                                                 .arg(m_filePath)
                                                 .arg(HttpClient::kMaxJsonDepth),
                                             false);
    }
    // The last argument turns parse exceptions off: malformed text, an empty file included, gives
    // a discarded value, which the next check refuses together with valid JSON such as [1, 2] that
    // is not an object.
    Json parsed = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        throw PreferencesUnreadableException(
            QStringLiteral("The preferences file %1 is not a JSON object").arg(m_filePath), false);
    }
    m_values = std::move(parsed);
}

QString PreferencesStore::defaultFilePath() {
    const QString localAppData = qEnvironmentVariable("LOCALAPPDATA");
    const QString base =
        localAppData.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : localAppData;
    // Only joins the path; the folder is made in save.
    return QDir(base).filePath(QStringLiteral("Norvane VPN/preferences.json"));
}

// Returns a copy, so changing the result does not touch the store. A key stored as JSON null gives
// a null Json here, not none, and contains is true for it; the typed readers below treat it as
// absent.
std::optional<Json> PreferencesStore::value(const QString& key) const {
    auto it = m_values.find(key.toStdString());
    if (it == m_values.end()) return std::nullopt;
    return *it;
}

bool PreferencesStore::contains(const QString& key) const {
    return m_values.contains(key.toStdString());
}

QStringList PreferencesStore::keys() const {
    QStringList out;
    // The ordered JSON type keeps insertion order, so keys come back in the order they were first
    // set, also after a reload.
    for (auto it = m_values.begin(); it != m_values.end(); ++it) out << QString::fromStdString(it.key());
    return out;
}

// Takes the values to write as an argument rather than reading m_values, so callers can save a
// candidate state before adopting it. Leaving by an exception before the commit discards the
// temporary file and keeps the old one.
void PreferencesStore::save(const Json& values) const {
    const QFileInfo info(m_filePath);
    // Must come first: QSaveFile puts its temporary file in the same folder as the target.
    if (!owneronly::makeFolder(info.absolutePath())) {
        throw StorageException(QStringLiteral("Cannot create the folder of the preferences file"));
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        throw StorageException(QStringLiteral("Cannot write the preferences file: %1").arg(file.errorString()));
    }
    // Done while the new file is still empty, before any preference text goes into it.
    owneronly::restrict(file);
    const std::string text = values.dump();
    file.write(text.data(), static_cast<qint64>(text.size()));
    // QSaveFile remembers a failed write and then refuses to commit, so this check covers the
    // write above too. Success puts the new file in place of the old.
    if (!file.commit()) {
        throw StorageException(QStringLiteral("Cannot save the preferences file: %1").arg(file.errorString()));
    }
}

// Copy, change, save, then move: if save throws, m_values has not been touched and still matches
// the file. The whole object is written for each call, even when the value is unchanged.
void PreferencesStore::setValue(const QString& key, Json value) {
    Json next = m_values;
    next[key.toStdString()] = std::move(value);
    save(next);
    m_values = std::move(next);
}

void PreferencesStore::remove(const QString& key) {
    // An absent key costs no file write.
    if (!contains(key)) return;
    Json next = m_values;
    next.erase(key.toStdString());
    save(next);
    m_values = std::move(next);
}

void PreferencesStore::clear() {
    // An explicit object, since a default Json is null: the file then holds {}, which the
    // constructor accepts, whereas null would be refused.
    const Json next = Json::object();
    save(next);
    m_values = next;
}

namespace {

// Never returns, which lets the readers convert the value straight after their type check.
[[noreturn]] void wrongType(const QString& key, const char* expected) {
    throw StorageException(QStringLiteral("The preference \"%1\" is not a %2").arg(key, QLatin1String(expected)));
}

std::optional<QString> readString(const PreferencesStore& store, const QString& key) {
    auto v = store.value(key);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_string()) wrongType(key, "string");
    return QString::fromStdString(v->get<std::string>());
}

std::optional<bool> readBool(const PreferencesStore& store, const QString& key) {
    auto v = store.value(key);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_boolean()) wrongType(key, "boolean");
    return v->get<bool>();
}

// Only numbers stored as integers pass: 3 is read, 3.0 raises. A whole number written through
// setDouble is saved as 3.0, so it has to be read as a double.
std::optional<qint64> readInt(const PreferencesStore& store, const QString& key) {
    auto v = store.value(key);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_number_integer()) wrongType(key, "integer");
    return v->get<qint64>();
}

std::optional<double> readDouble(const PreferencesStore& store, const QString& key) {
    auto v = store.value(key);
    if (!v || v->is_null()) return std::nullopt;
    // Accepts integers as well, so a stored 3 reads as 3.0.
    if (!v->is_number()) wrongType(key, "number");
    return v->get<double>();
}

std::optional<QStringList> readStringList(const PreferencesStore& store, const QString& key) {
    auto v = store.value(key);
    if (!v || v->is_null()) return std::nullopt;
    if (!v->is_array()) wrongType(key, "list of strings");
    QStringList out;
    for (const auto& item : *v) {
        // One wrong item refuses the whole list: ["a", 1] raises rather than giving "a" alone. An
        // empty array gives an empty list, not none.
        if (!item.is_string()) wrongType(key, "list of strings");
        out << QString::fromStdString(item.get<std::string>());
    }
    return out;
}

Json toJson(const QStringList& list) {
    // Starts as an array so that an empty list is saved as []; a default Json would stay null and
    // read back as none.
    Json array = Json::array();
    for (const QString& s : list) array.push_back(s.toStdString());
    return array;
}

}  // namespace

// ---- synchronous handle ----

QCoro::Task<std::shared_ptr<SharedPreferences>> SharedPreferences::getInstance(QString filePath,
                                                                               std::chrono::milliseconds retryPause) {
    if (filePath.isEmpty()) filePath = PreferencesStore::defaultFilePath();
    for (int attempt = 1;; ++attempt) {
        try {
            auto opened = std::make_shared<SharedPreferences>(std::make_shared<PreferencesStore>(filePath));
            co_return opened;
        } catch (const PreferencesUnreadableException& e) {
            // With 4 attempts and the default pause of 200 ms, attempts 1 to 3 warn and wait, and
            // the fourth rethrows after about 600 ms of pauses.
            if (!e.isTransient() || attempt == kOpenAttempts) throw;
            qWarning().noquote() << "PreferencesStore:" << e.toString() << "- trying again";
        }
        // Placed after the handler because co_await is not allowed inside a catch block.
        co_await QCoro::sleepFor(retryPause);
    }
}

std::optional<QString> SharedPreferences::getString(const QString& key) const {
    return readString(*m_store, key);
}
std::optional<bool> SharedPreferences::getBool(const QString& key) const {
    return readBool(*m_store, key);
}
std::optional<qint64> SharedPreferences::getInt(const QString& key) const {
    return readInt(*m_store, key);
}
std::optional<double> SharedPreferences::getDouble(const QString& key) const {
    return readDouble(*m_store, key);
}
std::optional<QStringList> SharedPreferences::getStringList(const QString& key) const {
    return readStringList(*m_store, key);
}
bool SharedPreferences::containsKey(const QString& key) const {
    return m_store->contains(key);
}
QStringList SharedPreferences::getKeys() const {
    return m_store->keys();
}

// The save runs inside this call's coroutine, so a StorageException is held in the task and
// reaches the caller when the task is awaited. The other setters and remove work the same way.
QCoro::Task<void> SharedPreferences::setString(QString key, QString value) {
    m_store->setValue(key, value.toStdString());
    co_return;
}
QCoro::Task<void> SharedPreferences::setBool(QString key, bool value) {
    m_store->setValue(key, value);
    co_return;
}
QCoro::Task<void> SharedPreferences::setInt(QString key, qint64 value) {
    m_store->setValue(key, value);
    co_return;
}
QCoro::Task<void> SharedPreferences::setDouble(QString key, double value) {
    m_store->setValue(key, value);
    co_return;
}
QCoro::Task<void> SharedPreferences::setStringList(QString key, QStringList value) {
    m_store->setValue(key, toJson(value));
    co_return;
}
QCoro::Task<void> SharedPreferences::remove(QString key) {
    m_store->remove(key);
    co_return;
}

// ---- asynchronous handle ----

QCoro::Task<std::optional<QString>> SharedPreferencesAsync::getString(QString key) const {
    // A type mismatch is raised through the awaited task here, while the synchronous handle throws
    // it directly from the call.
    co_return readString(*m_store, key);
}
QCoro::Task<std::optional<bool>> SharedPreferencesAsync::getBool(QString key) const {
    co_return readBool(*m_store, key);
}
QCoro::Task<std::optional<qint64>> SharedPreferencesAsync::getInt(QString key) const {
    co_return readInt(*m_store, key);
}
QCoro::Task<std::optional<double>> SharedPreferencesAsync::getDouble(QString key) const {
    co_return readDouble(*m_store, key);
}
QCoro::Task<std::optional<QStringList>> SharedPreferencesAsync::getStringList(QString key) const {
    co_return readStringList(*m_store, key);
}
QCoro::Task<bool> SharedPreferencesAsync::containsKey(QString key) const {
    co_return m_store->contains(key);
}
QCoro::Task<QStringList> SharedPreferencesAsync::getKeys() const {
    co_return m_store->keys();
}

QCoro::Task<void> SharedPreferencesAsync::setString(QString key, QString value) {
    m_store->setValue(key, value.toStdString());
    co_return;
}
QCoro::Task<void> SharedPreferencesAsync::setBool(QString key, bool value) {
    m_store->setValue(key, value);
    co_return;
}
QCoro::Task<void> SharedPreferencesAsync::setInt(QString key, qint64 value) {
    m_store->setValue(key, value);
    co_return;
}
QCoro::Task<void> SharedPreferencesAsync::setDouble(QString key, double value) {
    m_store->setValue(key, value);
    co_return;
}
QCoro::Task<void> SharedPreferencesAsync::setStringList(QString key, QStringList value) {
    m_store->setValue(key, toJson(value));
    co_return;
}
QCoro::Task<void> SharedPreferencesAsync::remove(QString key) {
    m_store->remove(key);
    co_return;
}
// Saves an empty object even when the store is already empty; a failed save leaves the values in
// memory.
QCoro::Task<void> SharedPreferencesAsync::clear() {
    m_store->clear();
    co_return;
}
