#include "core/errors/exceptions.h"
#include "core/services/http/http_client.h"
#include "core/services/storage/preferences_store.h"
#include "core/services/storage/secure_store.h"
#include "support/foundation_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <map>

#include <sys/wait.h>
#include <unistd.h>
#include "support/test_main.h"

namespace tst_storage {

using ftest::await;

namespace {

// The Credential Manager's shape: one blob of at most 2,560 bytes per target.
class FakeCredentialBackend : public credentials::CredentialBackend {
public:
    std::optional<std::string> read(const std::wstring& target) override {
        auto it = entries.find(target);
        if (it == entries.end()) return std::nullopt;
        return it->second;
    }
    void write(const std::wstring& target, const std::string& blob) override {
        if (blob.size() > credentials::kMaxBlobBytes) throw credentials::CredentialError("blob too large");
        entries[target] = blob;
    }
    void remove(const std::wstring& target) override { entries.erase(target); }

    QStringList targets() const {
        QStringList out;
        for (const auto& [target, blob] : entries) out << QString::fromStdWString(target);
        return out;
    }
    std::map<std::wstring, std::string> entries;
};

// Opens the store at `path` in a child process, as the user "nobody" when
// this process runs as root, and tells what happened. The child only opens
// the store (no event loop, nothing shared with this process's loop).
QString openAsUnprivilegedUser(const QString& path) {
    const QByteArray encoded = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child < 0) return QStringLiteral("fork failed");
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        try {
            PreferencesStore store(QFile::decodeName(encoded));
            ::_exit(static_cast<int>(std::min<qsizetype>(store.keys().size(), 50)));
        } catch (const PreferencesUnreadableException& e) {
            ::_exit(e.isTransient() ? 101 : 102);
        } catch (...) {
            ::_exit(103);
        }
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return QStringLiteral("the child did not end");
    switch (const int code = WEXITSTATUS(status)) {
    case 100: return QStringLiteral("could not become another user");
    case 101: return QStringLiteral("refused (transient)");
    case 102: return QStringLiteral("refused");
    case 103: return QStringLiteral("another error");
    default: return QStringLiteral("opened with %1 keys").arg(code);
    }
}

}  // namespace

class TstStorage : public QObject {
    Q_OBJECT
private slots:
    void handlesShareOneStore() {
        QTemporaryDir dir;
        auto sync = await(SharedPreferences::getInstance(dir.filePath("prefs/preferences.json")));
        SharedPreferencesAsync async(sync->store());
        await(sync->setString("app_locale", "de"));
        await(async.setBool("user_was_authorized", true));
        QCOMPARE(sync->getBool("user_was_authorized"), std::optional<bool>(true));
        QCOMPARE(await(async.getString("app_locale")), std::optional<QString>("de"));
        QCOMPARE(sync->getString("missing"), std::nullopt);
    }

    void writeChangesOnlyItsKeyAndPersists() {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        {
            auto sync = await(SharedPreferences::getInstance(path));
            await(sync->setString("a", "1"));
            await(sync->setInt("n", 42));
            await(sync->setDouble("d", 1.5));
            await(sync->setStringList("l", {"x", "y"}));
            await(sync->setString("a", "2"));
        }
        auto reopened = await(SharedPreferences::getInstance(path));
        QCOMPARE(reopened->getString("a"), std::optional<QString>("2"));
        QCOMPARE(reopened->getInt("n"), std::optional<qint64>(42));
        QCOMPARE(reopened->getDouble("d"), std::optional<double>(1.5));
        QCOMPARE(reopened->getStringList("l"), std::optional<QStringList>(QStringList{"x", "y"}));
        QCOMPARE(reopened->getKeys(), (QStringList{"a", "n", "d", "l"}));
    }

    void asyncClearRemovesEveryKey() {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        auto sync = await(SharedPreferences::getInstance(path));
        SharedPreferencesAsync async(sync->store());
        await(sync->setString("remote_endpoint_url_prod_v2default_endpoint", "http://x/"));
        await(async.setString("rules", "[]"));
        await(async.clear());
        QVERIFY(sync->getKeys().isEmpty());
        QVERIFY(!await(async.containsKey("rules")));
        auto reopened = await(SharedPreferences::getInstance(path));
        QVERIFY(reopened->getKeys().isEmpty());
    }

    void removeDeletesOneKey() {
        QTemporaryDir dir;
        auto sync = await(SharedPreferences::getInstance(dir.filePath("p.json")));
        SharedPreferencesAsync async(sync->store());
        await(sync->setString("a", "1"));
        await(sync->setString("b", "2"));
        await(async.remove("a"));
        QCOMPARE(sync->getKeys(), QStringList{"b"});
    }

    void wrongTypeRaises() {
        QTemporaryDir dir;
        auto sync = await(SharedPreferences::getInstance(dir.filePath("p.json")));
        await(sync->setString("flag", "yes"));
        QVERIFY_THROWS_EXCEPTION(StorageException, sync->getBool("flag"));
        SharedPreferencesAsync async(sync->store());
        QVERIFY_THROWS_EXCEPTION(StorageException, await(async.getInt("flag")));
    }

    // A file that exists but cannot be read fails the awaited registration
    // and is never replaced: every setting, rule and flag in it survives.
    void unreadableFileFailsAndStaysUntouched_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage") << QByteArray("{not json");
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("cut short") << QByteArray("{\"rules\":\"[...]\",\"app_locale\":\"d");
        // Copying such a value would recurse past the stack at every start.
        QTest::newRow("nested 100,000 deep") << "{\"rules\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}";
    }
    void unreadableFileFailsAndStaysUntouched() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        auto error = ftest::errorOf(SharedPreferences::getInstance(path, std::chrono::milliseconds(1)));
        QVERIFY(error);
        try {
            std::rethrow_exception(error);
        } catch (const PreferencesUnreadableException& e) {
            QVERIFY(!e.isTransient());
        } catch (...) {
            QFAIL("expected PreferencesUnreadableException");
        }
        QVERIFY_THROWS_EXCEPTION(PreferencesUnreadableException, PreferencesStore{path});
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }

    // The file may nest as deep as an answer of the backend, not deeper.
    void nestingLimit_data() {
        QTest::addColumn<int>("arrays");
        QTest::addColumn<bool>("opens");
        QTest::newRow("at the limit") << HttpClient::kMaxJsonDepth - 1 << true;
        QTest::newRow("one level more") << HttpClient::kMaxJsonDepth << false;
    }
    void nestingLimit() {
        QFETCH(int, arrays);
        QFETCH(bool, opens);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"rules\":" + QByteArray(arrays, '[') + QByteArray(arrays, ']') + ",\"app_locale\":\"de\"}");
        f.close();
        if (opens) {
            QCOMPARE(SharedPreferences(std::make_shared<PreferencesStore>(path)).getString("app_locale"),
                     std::optional<QString>("de"));
        } else {
            QVERIFY_THROWS_EXCEPTION(PreferencesUnreadableException, PreferencesStore{path});
        }
    }

    // A folder that may not be searched hides whether the file is there:
    // the registration fails as for a file that cannot be opened, instead of
    // opening empty and failing at every write. Root searches any folder,
    // so the store is opened in a child process that runs as an
    // unprivileged user when this test runs as root.
    void unsearchableFolderFailsTheRegistration() {
        QTemporaryDir dir;
        const auto searchable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(dir.path(), searchable));
        const QString folder = dir.filePath("Norvane VPN");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, searchable));
        const QString path = folder + "/preferences.json";
        const QByteArray content = "{\"app_locale\":\"de\"}";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));

        // The same user reads the file while the folder may be searched ...
        QCOMPARE(openAsUnprivilegedUser(path), QStringLiteral("opened with 1 keys"));
        // ... and is refused once it may not.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions()));
        const QString outcome = openAsUnprivilegedUser(path);
        QVERIFY(QFile::setPermissions(folder, searchable));
        QCOMPARE(outcome, QStringLiteral("refused (transient)"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }

    // A file that cannot be opened (here: a folder in its place) is tried a
    // few times; when it becomes readable in between, its values are there.
    void transientOpenFailureIsRetried() {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        QVERIFY(QDir().mkpath(path));
        auto opening = SharedPreferences::getInstance(path, std::chrono::milliseconds(20));
        // The first attempt has failed; the file becomes readable before the next.
        QVERIFY(QDir().rmdir(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"app_locale\":\"de\"}");
        f.close();
        QCOMPARE(await(std::move(opening))->getString("app_locale"), std::optional<QString>("de"));
    }

    void persistentOpenFailureFailsAfterTheRetries() {
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        QVERIFY(QDir().mkpath(path));
        auto error = ftest::errorOf(SharedPreferences::getInstance(path, std::chrono::milliseconds(1)));
        try {
            std::rethrow_exception(error);
        } catch (const PreferencesUnreadableException& e) {
            QVERIFY(e.isTransient());
        } catch (...) {
            QFAIL("expected PreferencesUnreadableException");
        }
        QVERIFY(QFileInfo(path).isDir());
    }

    void dataFolderIsOwnerOnly() {
        QTemporaryDir dir;
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QString path = dir.filePath("Norvane VPN/settings/preferences.json");
        auto sync = await(SharedPreferences::getInstance(path));
        await(sync->setString("a", "1"));
        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        const auto mask = ownerOnly | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                          QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(dir.filePath("Norvane VPN")) & mask, ownerOnly);
        QCOMPARE(QFile::permissions(dir.filePath("Norvane VPN/settings")) & mask, ownerOnly);
        QCOMPARE(QFile::permissions(path) & mask, QFile::ReadOwner | QFile::WriteOwner);
        // Folders that were there before are left as they were.
        QVERIFY(QFile::permissions(dir.path()) & QFile::ReadOther);
    }

    void failedSaveLeavesMemoryAndFileUnchanged() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("ro");
        QDir().mkpath(folder);
        const QString path = folder + "/p.json";
        auto sync = await(SharedPreferences::getInstance(path));
        await(sync->setString("a", "1"));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(folder).isWritable()) QSKIP("running with rights that ignore folder permissions");
        QVERIFY_THROWS_EXCEPTION(StorageException, await(sync->setString("a", "2")));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(sync->getString("a"), std::optional<QString>("1"));
        QCOMPARE(await(SharedPreferences::getInstance(path))->getString("a"), std::optional<QString>("1"));
    }

    void inMemorySecureStore() {
        InMemorySecureStore store;
        QCOMPARE(await(store.read("token_model")), std::nullopt);
        await(store.write("token_model", "{}"));
        QCOMPARE(await(store.read("token_model")), std::optional<QString>("{}"));
        await(store.remove("token_model"));
        await(store.remove("token_model"));
        QCOMPARE(await(store.read("token_model")), std::nullopt);
        store.setFailing(true);
        QVERIFY_THROWS_EXCEPTION(SecureStorageException, await(store.read("x")));
    }

    // Values longer than one credential holds are split and read back whole,
    // under target names of the product's own.
    void credentialStoreSplitsLongValues_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("parts");
        QTest::newRow("empty") << 0 << 1;
        QTest::newRow("fits one entry with its header") << 2558 << 1;
        QTest::newRow("one byte more") << 2559 << 2;
        QTest::newRow("two entries exactly") << 2 * 2560 - 2 << 2;
        QTest::newRow("three entries") << 2 * 2560 - 1 << 3;
        QTest::newRow("large") << 40000 << 16;
    }
    void credentialStoreSplitsLongValues() {
        QFETCH(int, length);
        QFETCH(int, parts);
        auto backend = std::make_shared<FakeCredentialBackend>();
        CredentialSecureStore store(backend);
        QString value;
        for (int i = 0; i < length; ++i) value += QChar('a' + i % 26);
        await(store.write("token_model", value));
        QCOMPARE(backend->entries.size(), std::size_t(parts));
        QCOMPARE(await(store.read("token_model")), std::optional<QString>(value));
        QVERIFY(backend->targets().contains("Norvane VPN/token_model"));
        for (const QString& target : backend->targets()) QVERIFY(target.startsWith("Norvane VPN/token_model"));
    }

    void credentialStoreKeepsATokenModelWithTwoLongTokens() {
        auto backend = std::make_shared<FakeCredentialBackend>();
        CredentialSecureStore store(backend);
        // Multi-byte text across the part boundaries comes back whole.
        const QString token = QString("eyJ") + QString(1600, QChar(0x00e9));
        const QString model = QString("{\"access_token\":\"%1\",\"refresh_token\":\"%1\"}").arg(token);
        await(store.write("token_model", model));
        QCOMPARE(await(store.read("token_model")), std::optional<QString>(model));
        // A shorter value leaves no stale parts; removal leaves nothing.
        await(store.write("token_model", "{}"));
        QCOMPARE(backend->targets(), QStringList{"Norvane VPN/token_model"});
        QCOMPARE(await(store.read("token_model")), std::optional<QString>("{}"));
        await(store.write("other", QString(6000, 'x')));
        await(store.remove("other"));
        await(store.remove("other"));
        QCOMPARE(backend->targets(), QStringList{"Norvane VPN/token_model"});
        QCOMPARE(await(store.read("other")), std::nullopt);
    }

    void credentialStoreRefusesBrokenEntries_data() {
        QTest::addColumn<int>("damage");
        QTest::newRow("a part missing") << 0;
        QTest::newRow("no part count") << 1;
        QTest::newRow("zero parts") << 2;
    }
    void credentialStoreRefusesBrokenEntries() {
        QFETCH(int, damage);
        auto backend = std::make_shared<FakeCredentialBackend>();
        CredentialSecureStore store(backend);
        await(store.write("token_model", QString(6000, 'x')));
        switch (damage) {
        case 0: backend->entries.erase(L"Norvane VPN/token_model/2"); break;
        case 1: backend->entries[L"Norvane VPN/token_model"] = "xyz"; break;
        case 2: backend->entries[L"Norvane VPN/token_model"] = "0\nxyz"; break;
        }
        QVERIFY_THROWS_EXCEPTION(SecureStorageException, await(store.read("token_model")));
        // A new value replaces the broken one.
        await(store.write("token_model", "{}"));
        QCOMPARE(await(store.read("token_model")), std::optional<QString>("{}"));
    }

    void keychainSecureStore() {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) QSKIP("needs a session bus (scripts/with-session)");
        KeychainSecureStore store(QStringLiteral("Norvane VPN test ") + QUuid::createUuid().toString());
        const QString key = QStringLiteral("token_model");
        QCOMPARE(await(store.read(key)), std::nullopt);
        await(store.write(key, QStringLiteral("{\"a\":1} ü")));
        QCOMPARE(await(store.read(key)), std::optional<QString>(QStringLiteral("{\"a\":1} ü")));
        await(store.write(key, QStringLiteral("second")));
        QCOMPARE(await(store.read(key)), std::optional<QString>(QStringLiteral("second")));
        await(store.remove(key));
        QCOMPARE(await(store.read(key)), std::nullopt);
        await(store.remove(key));
    }
};

NORVANE_TEST_GUILESS_MAIN(TstStorage)

}  // namespace tst_storage
#include "tst_storage.moc"
