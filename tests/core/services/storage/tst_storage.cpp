/*
 * Qt Test cases that hold the preferences file and the secure stores to their behaviour on good,
 * damaged and failing storage. The preferences tests open a real file in a temporary folder, act
 * through awaited calls, then open the file again or read its bytes to see what reached the disk.
 * The credential tests put a CredentialSecureStore over an in-memory backend that they share with
 * it, so they can damage entries, make a chosen write or removal fail and compare exact target
 * names. A fault is armed after the starting value is stored, and disarmed before the write or
 * removal that must tidy up.
 */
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
// failWrite / failRemove: the number (from 1, counted from the last reset)
// of the write or removal that fails; 0 fails none.
class FakeCredentialBackend : public credentials::CredentialBackend {
public:
    std::optional<std::string> read(const std::wstring& target) override {
        auto it = entries.find(target);
        // A missing target gives no value, which differs from a target that holds an empty blob.
        if (it == entries.end()) return std::nullopt;
        return it->second;
    }
    void write(const std::wstring& target, const std::string& blob) override {
        // The size is checked before the call is counted, so a blob that is too large does not use
        // up a number that failWrite may be waiting for.
        if (blob.size() > credentials::kMaxBlobBytes) throw credentials::CredentialError("blob too large");
        // The count rises before the comparison, so the first write is number 1 and a failWrite of
        // 0 never matches. The throw comes before the map is touched, so a refused write leaves
        // the old entry as it was. Only that one call fails; later writes go through again.
        if (++writes == failWrite) throw credentials::CredentialError("write refused");
        entries[target] = blob;
    }
    void remove(const std::wstring& target) override {
        // Counts every call, also one for a target that does not exist, since erase then does
        // nothing. A refused removal leaves the entry in place.
        if (++removes == failRemove) throw credentials::CredentialError("removal refused");
        entries.erase(target);
    }
    // Gives the targets in the sorted order of the map, not in the order they were written.
    std::vector<std::wstring> list(const std::wstring& prefix) override {
        std::vector<std::wstring> found;
        for (const auto& [target, blob] : entries) {
            if (target.starts_with(prefix)) found.push_back(target);
        }
        return found;
    }

    // Lets a test compare the whole set of stored targets at once, so a stale or stray part shows
    // up as well as a missing one. The order is that of the map, which expected lists have to
    // match.
    QStringList targets() const {
        QStringList out;
        for (const auto& [target, blob] : entries) out << QString::fromStdWString(target);
        return out;
    }
    // Starts both counts again and arms at most one failing write and one failing removal. Called
    // without arguments it disarms both, while the entries stay.
    void resetCounts(int failingWrite = 0, int failingRemoval = 0) {
        writes = 0;
        removes = 0;
        failWrite = failingWrite;
        failRemove = failingRemoval;
    }

    // Open to the tests, which seed or damage entries here directly; such changes pass neither the
    // size check nor the counts.
    std::map<std::wstring, std::string> entries;
    int writes = 0;
    int removes = 0;
    int failWrite = 0;
    int failRemove = 0;
};

// Opens the store at `path` in a child process, as the user "nobody" when
// this process runs as root, and tells what happened. The child only opens
// the store (no event loop, nothing shared with this process's loop).
QString openAsUnprivilegedUser(const QString& path) {
    // The path is encoded before the fork, so the child starts from plain bytes.
    const QByteArray encoded = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child < 0) return QStringLiteral("fork failed");
    if (child == 0) {
        // The group is changed first, because after setuid has given up root the process may no
        // longer change its group. Without root the child stays the current user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        try {
            // The key count is the exit code, capped at 50 so that it cannot be mistaken for the
            // codes 100 to 103. Every way out of the child is _exit, which runs no exit handlers
            // and flushes no buffers copied from the parent, and keeps the child from going on
            // with the test run.
            PreferencesStore store(QFile::decodeName(encoded));
            ::_exit(static_cast<int>(std::min<qsizetype>(store.keys().size(), 50)));
        } catch (const PreferencesUnreadableException& e) {
            ::_exit(e.isTransient() ? 101 : 102);
        } catch (...) {
            ::_exit(103);
        }
    }
    int status = 0;
    // A child killed by a signal has no exit code, so WIFEXITED is checked before the code is
    // read.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return QStringLiteral("the child did not end");
    switch (const int code = WEXITSTATUS(status)) {
    case 100: return QStringLiteral("could not become another user");
    case 101: return QStringLiteral("refused (transient)");
    case 102: return QStringLiteral("refused");
    case 103: return QStringLiteral("another error");
    default: return QStringLiteral("opened with %1 keys").arg(code);
    }
}

// A text of `length` letters that differs from seed to seed and along its length.
QString patternText(int length, int seed) {
    QString text(length, Qt::Uninitialized);
    // With seed 1 the text starts with (0 + 5 + 0) % 26 = 5, an "f", and with seed 2 with a "k".
    // Seeds 1, 2 and 3 differ at every position, since their offsets 5, 10 and 15 are not equal
    // modulo 26. The term i / 997 shifts the 26-letter cycle along the text, so that exchanged
    // stretches do not look alike.
    for (int i = 0; i < length; ++i) text[i] = QChar('a' + (i * 7 + seed * 5 + i / 997) % 26);
    return text;
}

// Stores `value` as a build before the current layout did: the head
// "<service>/<key>" holds the part count, a line break and the first bytes;
// "<service>/<key>/2", "/3", ... the rest.
void storeInEarlierLayout(FakeCredentialBackend& backend, const std::wstring& key, const std::string& value) {
    // The head line takes room itself and grows with the digits of the count, so the count is
    // raised until everything fits. For 6,000 bytes, 1 + 1 + 6,000 = 6,002 is more than two blobs
    // (5,120) but not more than three (7,680), which gives 3 parts.
    std::size_t parts = 1;
    while (std::to_string(parts).size() + 1 + value.size() > parts * credentials::kMaxBlobBytes) ++parts;
    // What the count and its line break leave free in the head: 2,560 - 1 - 1 = 2,558 bytes for a
    // count of one digit.
    const std::size_t firstRoom = credentials::kMaxBlobBytes - std::to_string(parts).size() - 1;
    const std::wstring head = L"Norvane VPN/" + key;
    backend.entries[head] = std::to_string(parts) + '\n' + value.substr(0, firstRoom);
    // Numbering starts at 2 because the head is the first part. For 6,000 bytes part 2 starts at
    // offset 2,558 and part 3 at 5,118, where substr stops at the end of the value and gives the
    // last 882 bytes.
    for (std::size_t part = 2; part <= parts; ++part) {
        backend.entries[head + L'/' + std::to_wstring(part)] =
            value.substr(firstRoom + (part - 2) * credentials::kMaxBlobBytes, credentials::kMaxBlobBytes);
    }
}

// The targets of a value of the current layout written under `generation`.
QStringList targetsOf(int length, int generation) {
    QStringList targets{QStringLiteral("Norvane VPN/token_model")};
    // Only the size of this sample line matters; the 16 characters at its end hold the place of a
    // field of that width. For generation 1 and length 2530 the line has 30 characters.
    const qsizetype headLine = QStringLiteral("NV2 %1 0 %2 0123456789abcdef\n").arg(generation).arg(length).size();
    // A value that fits behind the head line stays in the head: 2,530 + 30 is exactly 2,560. One
    // byte more moves the whole value into parts, numbered from 1, and their count is the length
    // divided by 2,560, rounded up: 1 part for 2,531 bytes, 2 for 2,561.
    if (headLine + length > 2560) {
        for (int part = 1; part <= (length + 2559) / 2560; ++part) {
            targets << QStringLiteral("Norvane VPN/token_model/%1/%2").arg(generation).arg(part);
        }
    }
    // Sorted as text to match the backend's map. From ten parts on this differs from the numeric
    // order, as ".../1/10" comes before ".../1/2".
    targets.sort();
    return targets;
}

}  // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name with "_data" first
// to fill its rows. Every test makes its own folder or backend, so none depends on what another
// has left.
class TstStorage : public QObject {
    Q_OBJECT
private slots:
    void handlesShareOneStore() {
        QTemporaryDir dir;
        auto sync = await(SharedPreferences::getInstance(dir.filePath("prefs/preferences.json")));
        // Built on the store of the first handle rather than on the path, so a value written
        // through one handle is seen by the other without loading the file again.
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
        // The first handle has gone out of scope here, and the values have to come back from the
        // file with their types.
        auto reopened = await(SharedPreferences::getInstance(path));
        QCOMPARE(reopened->getString("a"), std::optional<QString>("2"));
        QCOMPARE(reopened->getInt("n"), std::optional<qint64>(42));
        QCOMPARE(reopened->getDouble("d"), std::optional<double>(1.5));
        QCOMPARE(reopened->getStringList("l"), std::optional<QStringList>(QStringList{"x", "y"}));
        // Keys keep the order of their first write: the second write of "a" changes its value but
        // does not move it to the end.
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
        // Opened again from the path, since an empty store in memory would not show that the file
        // was cleared too.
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
        // The handle with direct getters throws from the call itself; the asynchronous one below
        // delivers the same exception type when its result is awaited.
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
        // A file of zero bytes counts as unreadable, not as a new store without settings.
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
        // The short pause between attempts keeps the test fast if the store tries again.
        auto error = ftest::errorOf(SharedPreferences::getInstance(path, std::chrono::milliseconds(1)));
        QVERIFY(error);
        try {
            std::rethrow_exception(error);
        } catch (const PreferencesUnreadableException& e) {
            // Bad content is not transient: reading the same bytes again cannot help, unlike a
            // file that could not be opened.
            QVERIFY(!e.isTransient());
        } catch (...) {
            QFAIL("expected PreferencesUnreadableException");
        }
        // The constructor throws by itself too, without getInstance around it. The braces matter:
        // as a statement, PreferencesStore(path) would declare a variable named path instead of
        // opening the file.
        QVERIFY_THROWS_EXCEPTION(PreferencesUnreadableException, PreferencesStore{path});
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }

    // The file may nest as deep as an answer of the backend, not deeper.
    void nestingLimit_data() {
        QTest::addColumn<int>("arrays");
        QTest::addColumn<bool>("opens");
        // The outer object is a level of its own, so the limit is reached with one array less than
        // kMaxJsonDepth.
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
        // The key "app_locale" stands behind the nested value, so reading it shows that the parser
        // got through the nesting to the end of the file.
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
        // QTemporaryDir creates its folder for the owner alone. Unless others may search it, the
        // unprivileged child would be stopped here already and not at the folder under test.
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
        // Others may read the file itself, so a refusal later on can come only from the folder.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));

        // The same user reads the file while the folder may be searched ...
        QCOMPARE(openAsUnprivilegedUser(path), QStringLiteral("opened with 1 keys"));
        // ... and is refused once it may not.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions()));
        // The outcome is kept and the rights are given back before it is compared. A failing
        // QCOMPARE leaves the function at once, and a folder still locked could keep QTemporaryDir
        // from deleting its content.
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
        // A folder under the file's name makes opening fail for every user, root included, which
        // permissions would not.
        QVERIFY(QDir().mkpath(path));
        // The result is held and not awaited yet, so that the folder can be swapped for a file
        // while further attempts are still to come.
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
            // The error stays marked as transient after the last attempt, so a caller can tell it
            // from damaged content.
            QVERIFY(e.isTransient());
        } catch (...) {
            QFAIL("expected PreferencesUnreadableException");
        }
        // The store has not cleared away what stood in its place.
        QVERIFY(QFileInfo(path).isDir());
    }

    void dataFolderIsOwnerOnly() {
        QTemporaryDir dir;
        // Gives group and others rights on the outer folder, so the last check can tell whether
        // the store took them away.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        const QString path = dir.filePath("Norvane VPN/settings/preferences.json");
        auto sync = await(SharedPreferences::getInstance(path));
        await(sync->setString("a", "1"));
        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // QFile::permissions also reports the rights of the current user in separate flags. The
        // mask drops those, so only owner, group and others are compared.
        const auto mask = ownerOnly | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                          QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(dir.filePath("Norvane VPN")) & mask, ownerOnly);
        QCOMPARE(QFile::permissions(dir.filePath("Norvane VPN/settings")) & mask, ownerOnly);
        // The file gets no execute right, unlike the two folders above it.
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
        // Only the folder loses its write right; the file keeps its own. The save is expected to
        // fail on the folder alone.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        // Root may write in spite of the permissions, so the save would succeed and the test would
        // prove nothing.
        if (QFileInfo(folder).isWritable()) QSKIP("running with rights that ignore folder permissions");
        QVERIFY_THROWS_EXCEPTION(StorageException, await(sync->setString("a", "2")));
        // The rights come back before the checks, so the temporary folder can be deleted even if
        // one of them fails.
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
        // The second removal finds nothing and must not throw.
        await(store.remove("token_model"));
        QCOMPARE(await(store.read("token_model")), std::nullopt);
        // From here on the store throws, which lets other code be tested against a failing secure
        // store.
        store.setFailing(true);
        QVERIFY_THROWS_EXCEPTION(SecureStorageException, await(store.read("x")));
    }

    // Values longer than one credential holds are split and read back whole,
    // under target names of the product's own.
    void credentialStoreSplitsLongValues_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("entries");
        QTest::newRow("empty") << 0 << 1;
        // The head line takes 30 characters at this length, so 2,530 bytes fill the 2,560 of one
        // credential exactly.
        QTest::newRow("fits the head with its line") << 2530 << 1;
        QTest::newRow("one byte more") << 2531 << 2;
        QTest::newRow("one full part") << 2560 << 2;
        QTest::newRow("one byte more than a part") << 2561 << 3;
        // 40,000 bytes need 16 parts, and the head makes 17. With two-digit part numbers this row
        // also covers the sort order of the targets.
        QTest::newRow("large") << 40000 << 17;
    }
    void credentialStoreSplitsLongValues() {
        QFETCH(int, length);
        QFETCH(int, entries);
        auto backend = std::make_shared<FakeCredentialBackend>();
        CredentialSecureStore store(backend);
        QString value;
        for (int i = 0; i < length; ++i) value += QChar('a' + i % 26);
        await(store.write("token_model", value));
        QCOMPARE(backend->entries.size(), std::size_t(entries));
        // The first write to an empty backend uses generation 1.
        QCOMPARE(backend->targets(), targetsOf(length, 1));
        QCOMPARE(await(store.read("token_model")), std::optional<QString>(value));
        QVERIFY(backend->targets().contains("Norvane VPN/token_model"));
        for (const QString& target : backend->targets()) QVERIFY(target.startsWith("Norvane VPN/token_model"));
    }

    void credentialStoreKeepsATokenModelWithTwoLongTokens() {
        auto backend = std::make_shared<FakeCredentialBackend>();
        CredentialSecureStore store(backend);
        // Multi-byte text across the part boundaries comes back whole.
        const QString token = QString("eyJ") + QString(1600, QChar(0x00e9));
        // One arg() call fills both places marked %1, so the model holds the token twice. In UTF-8
        // each token has 3 + 1,600 * 2 = 3,203 bytes, so either one alone is longer than a
        // credential.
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
        // Removing the long value took its parts along and left the entry of the other key alone.
        QCOMPARE(backend->targets(), QStringList{"Norvane VPN/token_model"});
        QCOMPARE(await(store.read("other")), std::nullopt);
    }

    // A head that cannot be read, or a value of the earlier layout with a
    // part missing, fails the read; a new value replaces it.
    void credentialStoreRefusesBrokenEntries_data() {
        QTest::addColumn<int>("damage");
        QTest::newRow("a part of the earlier layout missing") << 0;
        QTest::newRow("no part count") << 1;
        QTest::newRow("zero parts") << 2;
        QTest::newRow("a head line cut short") << 3;
        QTest::newRow("a head without its line break") << 4;
    }
    void credentialStoreRefusesBrokenEntries() {
        QFETCH(int, damage);
        auto backend = std::make_shared<FakeCredentialBackend>();
        CredentialSecureStore store(backend);
        switch (damage) {
        case 0:
            storeInEarlierLayout(*backend, L"token_model", std::string(6000, 'x'));
            // 6,000 bytes make a head and the parts 2 and 3 in the earlier layout; without part 2
            // the value has a gap in the middle.
            backend->entries.erase(L"Norvane VPN/token_model/2");
            break;
        case 1: backend->entries[L"Norvane VPN/token_model"] = "xyz"; break;
        case 2: backend->entries[L"Norvane VPN/token_model"] = "0\nxyz"; break;
        // The marker of the current layout is there, but the line ends after two of the four
        // fields that follow it in a whole head.
        case 3: backend->entries[L"Norvane VPN/token_model"] = "NV2 1 0\nxyz"; break;
        case 4: backend->entries[L"Norvane VPN/token_model"] = "NV2 1 0 3 0123456789abcdef"; break;
        }
        // Damage of this kind raises an error, while parts of the current layout that do not match
        // their head read as no value; the next test covers those.
        QVERIFY_THROWS_EXCEPTION(SecureStorageException, await(store.read("token_model")));
        // A new value replaces the broken one, and nothing of it is left.
        await(store.write("token_model", "{}"));
        QCOMPARE(await(store.read("token_model")), std::optional<QString>("{}"));
        // This also shows that part 3 of the earlier layout, which the damaged value left behind,
        // has been cleared away.
        QCOMPARE(backend->targets(), QStringList{"Norvane VPN/token_model"});
    }

    // Parts that are not those the head names (missing, cut, of another
    // value) give no value, never a spliced one.
    void credentialStoreGivesNoValueForPartsThatDoNotMatch_data() {
        QTest::addColumn<int>("damage");
        QTest::newRow("a part missing") << 0;
        QTest::newRow("a part cut short") << 1;
        QTest::newRow("a part of the same length from another value") << 2;
        QTest::newRow("the head's value cut short") << 3;
        QTest::newRow("the head names a generation without parts") << 4;
    }
    void credentialStoreGivesNoValueForPartsThatDoNotMatch() {
        QFETCH(int, damage);
        auto backend = std::make_shared<FakeCredentialBackend>();
        CredentialSecureStore store(backend);
        // 6,000 letters are stored in three parts under generation 1, while the 100 letters for
        // the cut head fit into the head itself.
        await(store.write("token_model", patternText(damage == 3 ? 100 : 6000, 1)));
        // The reference stays valid while other entries are erased or changed, as std::map does
        // not move its elements.
        std::string& head = backend->entries[L"Norvane VPN/token_model"];
        switch (damage) {
        case 0: backend->entries.erase(L"Norvane VPN/token_model/1/2"); break;
        // The last part holds 6,000 - 5,120 = 880 bytes and has 879 after this.
        case 1: backend->entries[L"Norvane VPN/token_model/1/3"].pop_back(); break;
        case 2: {
            const std::string other = patternText(6000, 2).toStdString();
            // Bytes 2,560 to 5,119 are what part 2 of the other value would hold. Its length is
            // right, so only a check of the content can tell that it does not belong here.
            backend->entries[L"Norvane VPN/token_model/1/2"] = other.substr(2560, 2560);
            break;
        }
        // Drops the last letter of the value, so 99 letters follow a line that announces 100.
        case 3: head.pop_back(); break;
        // Changes only the generation in the head line from 1 to 7, so the parts stored under 1
        // are no longer the ones it names.
        case 4: head.replace(0, 5, "NV2 7"); break;
        }
        QCOMPARE(await(store.read("token_model")), std::nullopt);
        await(store.write("token_model", patternText(2561, 3)));
        QCOMPARE(await(store.read("token_model")), std::optional<QString>(patternText(2561, 3)));
        // The next write counts on from the generation in the head, 7 + 1 = 8 or 1 + 1 = 2, and
        // the parts of generation 1 are gone in both cases.
        QCOMPARE(backend->targets(), targetsOf(2561, damage == 4 ? 8 : 2));
    }

    // A write that fails at any of its store writes leaves the earlier value
    // whole (or none when there was none) and no part of its own; the next
    // write then stores its value with nothing else beside it.
    void credentialStoreWriteIsAllOrNothing_data() {
        QTest::addColumn<int>("before");  // -1: none; -2: 6,000 bytes of the earlier layout
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("failingWrite");
        const struct {
            int before;
            int after;
            const char* name;
        } cases[] = {
            {6000, 6000, "6000 over 6000"},
            {-1, 6000, "6000 over nothing"},
            {100, 20000, "20000 over 100"},
            {20000, 100, "100 over 20000"},
            {-2, 6000, "6000 over 6000 of the earlier layout"},
        };
        for (const auto& c : cases) {
            // Gives the number of backend writes, so that each one has a row in which it fails. A
            // short value needs one write; a longer one needs its parts and the head: 4 for 6,000
            // bytes and 9 for 20,000. The 40 is a rounded allowance for the head line, which is
            // enough because no length here is near the limit.
            const int writes = c.after + 40 <= 2560 ? 1 : (c.after + 2559) / 2560 + 1;
            for (int failing = 1; failing <= writes; ++failing) {
                QTest::addRow("%s, write %d of %d fails", c.name, failing, writes) << c.before << c.after << failing;
            }
        }
    }
    void credentialStoreWriteIsAllOrNothing() {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, failingWrite);
        auto backend = std::make_shared<FakeCredentialBackend>();
        CredentialSecureStore store(backend);
        // Stays empty when there was no value before; the read after the failed write must then
        // give none as well.
        std::optional<QString> earlier;
        if (before == -2) {
            earlier = patternText(6000, 1);
            storeInEarlierLayout(*backend, L"token_model", earlier->toStdString());
        } else if (before >= 0) {
            earlier = patternText(before, 1);
            await(store.write("token_model", *earlier));
        }
        // Taken before the fault is armed. Comparing the targets afterwards finds parts that the
        // failed write stored and did not take back, which reading the value would not show.
        const QStringList earlierTargets = backend->targets();

        backend->resetCounts(failingWrite);
        QVERIFY_THROWS_EXCEPTION(SecureStorageException, await(store.write("token_model", patternText(after, 2))));
        QCOMPARE(await(store.read("token_model")), earlier);
        QCOMPARE(backend->targets(), earlierTargets);

        backend->resetCounts();
        await(store.write("token_model", patternText(2561, 3)));
        QCOMPARE(await(store.read("token_model")), std::optional<QString>(patternText(2561, 3)));
        // The failed write uses up no generation: after an earlier value of generation 1 the next
        // one gets 2, and after nothing or the earlier layout it gets 1.
        QCOMPARE(backend->targets(), targetsOf(2561, before >= 0 ? 2 : 1));
    }

    // Removals that fail: after a write, its value is in place and what is
    // left of the earlier one goes with the next write; in a removal, the
    // value is there whole or gone, and the next removal leaves nothing.
    void credentialStoreRemovalFailures_data() {
        QTest::addColumn<bool>("inRemoval");
        QTest::addColumn<int>("failingRemoval");
        // 6,000 bytes occupy four targets, the head and three parts, so removing the value can
        // fail at four places.
        for (int failing = 1; failing <= 4; ++failing) {
            QTest::addRow("clearing up after a write, removal %d fails", failing) << false << failing;
            QTest::addRow("removing the value, removal %d fails", failing) << true << failing;
        }
    }
    void credentialStoreRemovalFailures() {
        QFETCH(bool, inRemoval);
        QFETCH(int, failingRemoval);
        auto backend = std::make_shared<FakeCredentialBackend>();
        CredentialSecureStore store(backend);
        await(store.write("token_model", patternText(6000, 1)));
        backend->resetCounts(0, failingRemoval);
        if (inRemoval) {
            QVERIFY_THROWS_EXCEPTION(SecureStorageException, await(store.remove("token_model")));
            const auto left = await(store.read("token_model"));
            QVERIFY(left == std::nullopt || left == patternText(6000, 1));
            // The value survives only if the very first removal fails. Once one target is gone,
            // the read must give no value, even though other targets are still there.
            QCOMPARE(left.has_value(), failingRemoval == 1);
            backend->resetCounts();
            await(store.remove("token_model"));
            QCOMPARE(backend->targets(), QStringList{});
        } else {
            // A failure while clearing up must not reach the caller: the new value is already
            // stored, so this write has to succeed.
            await(store.write("token_model", patternText(100, 2)));
            QCOMPARE(await(store.read("token_model")), std::optional<QString>(patternText(100, 2)));
            backend->resetCounts();
            await(store.write("token_model", patternText(200, 3)));
            // The write of 200 letters also clears what the failed removal left of the first
            // value, two writes back. Both short values fit into the head, so one target remains.
            QCOMPARE(backend->targets(), QStringList{"Norvane VPN/token_model"});
        }
    }

    void keychainSecureStore() {
        // True for an unset variable as well as for an empty one. Without a session bus the test
        // is skipped, not failed.
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("needs a session bus (scripts/with-session)");
        // The random service name keeps the test away from real entries and from those of other
        // runs.
        KeychainSecureStore store(QStringLiteral("Norvane VPN test ") + QUuid::createUuid().toString());
        const QString key = QStringLiteral("token_model");
        QCOMPARE(await(store.read(key)), std::nullopt);
        // The letter outside ASCII shows that the text survives the way through the keychain's
        // encoding.
        await(store.write(key, QStringLiteral("{\"a\":1} ü")));
        QCOMPARE(await(store.read(key)), std::optional<QString>(QStringLiteral("{\"a\":1} ü")));
        await(store.write(key, QStringLiteral("second")));
        QCOMPARE(await(store.read(key)), std::optional<QString>(QStringLiteral("second")));
        await(store.remove(key));
        QCOMPARE(await(store.read(key)), std::nullopt);
        // Removing a key that is already gone is no error here either.
        await(store.remove(key));
    }
};

NORVANE_TEST_GUILESS_MAIN(TstStorage)

}  // namespace tst_storage
#include "tst_storage.moc"
