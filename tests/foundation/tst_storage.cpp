/*
 * Checks the preference and secure stores by driving their coroutines to completion with
 * ftest::await, so one step has finished before the next begins. The preference tests open a JSON
 * file in a temporary folder through SharedPreferences::getInstance, and a SharedPreferencesAsync
 * built on the same store() shows whether both handles see one state. Opening the path again
 * checks what was kept. The secure store tests take a key through read, write and remove, once in
 * memory and once in the system keychain; the latter needs a session bus.
 */
#include "core/errors/exceptions.h"
#include "core/services/storage/preferences_store.h"
#include "core/services/storage/secure_store.h"
#include "foundation_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using ftest::await;

class TstStorage : public QObject {
    Q_OBJECT
private slots:
    // Writes cross over in both directions: what one handle stores, the other must read at once. A
    // missing key gives nullopt, not an empty string.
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
            // The inner block ends the first handle's life before the path is opened again, so the
            // values compared below are not read through it.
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
        // The comparison is order-sensitive: keys stand in the order of their first write, and the
        // second write of "a" must not move it to the end.
        QCOMPARE(reopened->getKeys(), (QStringList{"a", "n", "d", "l"}));
    }

    void asyncClearRemovesEveryKey() {
        QTemporaryDir dir;
        const QString path = dir.filePath("preferences.json");
        auto sync = await(SharedPreferences::getInstance(path));
        SharedPreferencesAsync async(sync->store());
        // This key comes in through the sync handle, so the test shows that clear() on the async
        // handle is not limited to its own writes.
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
        // The stored text "yes" is not converted. A value of another type raises, while a missing
        // key would give nullopt.
        QVERIFY_THROWS_EXCEPTION(StorageException, sync->getBool("flag"));
        SharedPreferencesAsync async(sync->store());
        QVERIFY_THROWS_EXCEPTION(StorageException, await(async.getInt("flag")));
    }

    void unreadableFileStartsEmpty_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage") << QByteArray("{not json");
        // Well-formed JSON, but the top level is a list and not an object.
        QTest::newRow("array") << QByteArray("[1,2]");
        QTest::newRow("empty") << QByteArray();
    }
    void unreadableFileStartsEmpty() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        // Closing flushes the buffered bytes; without it getInstance could read a shorter file.
        f.close();
        auto sync = await(SharedPreferences::getInstance(path));
        QVERIFY(sync->getKeys().isEmpty());
        // The unreadable content must not block later saves either.
        await(sync->setBool("k", true));
        QCOMPARE(await(SharedPreferences::getInstance(path))->getBool("k"), std::optional<bool>(true));
    }

    void failedSaveLeavesMemoryAndFileUnchanged() {
        QTemporaryDir dir;
        const QString folder = dir.filePath("ro");
        QDir().mkpath(folder);
        const QString path = folder + "/p.json";
        auto sync = await(SharedPreferences::getInstance(path));
        await(sync->setString("a", "1"));
        // Without the write bit no entry can be created or renamed in the folder, though p.json
        // stays readable. The test relies on a save needing that right.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(folder).isWritable()) QSKIP("running with rights that ignore folder permissions");
        QVERIFY_THROWS_EXCEPTION(StorageException, await(sync->setString("a", "2")));
        // Restored before the comparisons, because a failed QCOMPARE returns at once and
        // QTemporaryDir could then not delete the file inside.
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
        // Removing a key that is already gone must not raise.
        await(store.remove("token_model"));
        QCOMPARE(await(store.read("token_model")), std::nullopt);
        // From here a read raises, even for a key that was not written and would otherwise give
        // nullopt.
        store.setFailing(true);
        QVERIFY_THROWS_EXCEPTION(SecureStorageException, await(store.read("x")));
    }

    void keychainSecureStore() {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) QSKIP("needs a session bus (scripts/with-session)");
        // The random service name keeps the test's entries apart from real ones and from earlier
        // runs, so the first read finds nothing.
        KeychainSecureStore store(QStringLiteral("Norvane VPN test ") + QUuid::createUuid().toString());
        const QString key = QStringLiteral("token_model");
        QCOMPARE(await(store.read(key)), std::nullopt);
        // The "ü" checks that text outside ASCII survives the round trip.
        await(store.write(key, QStringLiteral("{\"a\":1} ü")));
        QCOMPARE(await(store.read(key)), std::optional<QString>(QStringLiteral("{\"a\":1} ü")));
        await(store.write(key, QStringLiteral("second")));
        QCOMPARE(await(store.read(key)), std::optional<QString>(QStringLiteral("second")));
        await(store.remove(key));
        QCOMPARE(await(store.read(key)), std::nullopt);
        await(store.remove(key));
    }
};

QTEST_GUILESS_MAIN(TstStorage)
#include "tst_storage.moc"
