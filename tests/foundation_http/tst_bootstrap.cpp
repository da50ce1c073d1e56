// The bootstrap configuration: decryption (also of a document made by the
// openssl command), application, caching and the https rule.
#include "build_settings.h"
#include "core/services/connectivity/app_config_service.h"
#include "core/services/connectivity/connectivity_hosts_service.h"
#include "core/services/connectivity/decryption_service.h"
#include "dev_backend.h"
#include "foundation/foundation_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using ftest::await;

namespace {

// Serves as a prefix: the cached configuration is stored under this text followed by "app_config".
const QString kStoreKey = QStringLiteral("remote_endpoint_url_prod_v2");

// Gives the plain JSON text that the backend then encrypts. The first address fills both the
// leading field and the head of the endpoint list.
QByteArray configJson(const QString& first, const QString& second, const QString& documentUrl,
                      const QString& storeKey = kStoreKey) {
    AppConfig c{first, {first, second}, documentUrl, storeKey};
    return QByteArray::fromStdString(c.toJson().dump());
}

}  // namespace

// Each test gets a new backend, preferences and service from init(). Only the folder lives as long
// as the test object, which is why init() has to delete the preferences file.
class TstBootstrap : public QObject {
    Q_OBJECT

    std::unique_ptr<devbackend::DevBackend> m_backend;
    QTemporaryDir m_dir;
    std::shared_ptr<SharedPreferences> m_prefs;
    std::shared_ptr<AppConfigServiceImpl> m_service;

    // Stands for a program start. A second call within a test opens the same file again and builds
    // a new service on it, so state that survives must come from the preferences. The build
    // addresses use ports 1 and 2, which the test documents do not use, so a comparison shows
    // which source won.
    void makeService() {
        m_prefs = await(SharedPreferences::getInstance(m_dir.filePath("p.json")));
        AppConfig build{"http://127.0.0.1:1/", {"http://127.0.0.1:1/", "http://127.0.0.1:2/"},
                        m_backend->bootstrapUrl().toString(), kStoreKey};
        m_service = std::make_shared<AppConfigServiceImpl>(m_prefs, build, true);
        await(m_service->initialize());
    }

private slots:
    // The order matters: makeService() asks the backend for its URL, and the old file must be gone
    // before the preferences are opened, or a configuration cached by the previous test would be
    // loaded.
    void init() {
        m_backend = std::make_unique<devbackend::DevBackend>();
        QVERIFY(m_backend->listen());
        QFile::remove(m_dir.filePath("p.json"));
        makeService();
    }

    void buildValuesSplit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two") << "https://a/,https://b/" << QStringList{"https://a/", "https://b/"};
        QTest::newRow("commas and blanks") << ", https://a/ ," << QStringList{"https://a/"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void buildValuesSplit() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(AppConfig::splitEndpoints(text), expected);
    }

    void decryptsTheBackendsDocumentAndAppliesIt() {
        const QByteArray plain = configJson("http://127.0.0.1:7001/", "http://localhost:7002/",
                                            m_backend->bootstrapUrl().toString());
        m_backend->setBootstrapConfig(plain);
        // White space around the encrypted text must be ignored, and the result must equal the
        // JSON character for character.
        QCOMPARE(DecryptionService::decrypt("  \n" + QString::fromLatin1(m_backend->bootstrapDocument()) + "\n "),
                 QString::fromUtf8(plain));
        ConnectivityHostsService hosts(m_service);
        await(hosts.fetchAndUpdateConfig());
        QCOMPARE(m_service->config().apiEndpoints, (QStringList{"http://127.0.0.1:7001/", "http://localhost:7002/"}));
        // The default was not chosen by hand so far, so it moves from the build's address to the
        // first one of the document.
        QCOMPARE(m_service->defaultEndpoint(), QString("http://127.0.0.1:7001/"));
        QCOMPARE(m_prefs->getString(kStoreKey + "app_config"), std::optional(QString::fromUtf8(plain)));

        // A fail-over choice survives an unchanged document, which writes nothing.
        await(m_service->setDefaultEndpoint("http://localhost:7002/"));
        // Taken after setDefaultEndpoint, whose choice is part of the saved file.
        const QByteArray before = [&] {
            QFile f(m_dir.filePath("p.json"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // Equal bytes alone would not reveal a rewrite with the same content; the modification
        // time is compared as well.
        const auto modified = QFileInfo(m_dir.filePath("p.json")).lastModified();
        await(hosts.fetchAndUpdateConfig());
        QCOMPARE(m_service->defaultEndpoint(), QString("http://localhost:7002/"));
        QFile f(m_dir.filePath("p.json"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QCOMPARE(QFileInfo(m_dir.filePath("p.json")).lastModified(), modified);

        // The next start reads the cached configuration and the default.
        makeService();
        QCOMPARE(m_service->config().apiEndpoints.first(), QString("http://127.0.0.1:7001/"));
        QCOMPARE(m_service->defaultEndpoint(), QString("http://localhost:7002/"));
    }

    void rejectedDocumentsChangeNothing_data() {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QByteArray>("plain");
        QTest::newRow("valid base64, not a cipher text") << QByteArray("AAECAwQFBgcICQoLDA0ODxAREhM=") << QByteArray();
        QTest::newRow("not base64") << QByteArray("%%%") << QByteArray();
        QTest::newRow("empty body") << QByteArray("") << QByteArray();
        // From this row on plain is filled: the backend encrypts it properly, so decryption
        // succeeds and only the check of the content can reject it.
        QTest::newRow("missing key") << QByteArray() << QByteArray("{\"api_endpoints\":[\"https://a/\"]}");
        // Just one address uses http here; that is enough to reject the whole document.
        QTest::newRow("plain http address")
            << QByteArray()
            << QByteArray("{\"touch_endpoint\":\"https://a/\",\"api_endpoints\":[\"http://evil.example/\"],"
                          "\"connection_config_url\":\"https://a/b\",\"endpoint_store_key\":\"k\"}");
        // The bad address stands in connection_config_url, so the scheme check has to cover more
        // than the endpoint list.
        QTest::newRow("other scheme")
            << QByteArray()
            << QByteArray("{\"touch_endpoint\":\"https://a/\",\"api_endpoints\":[\"https://a/\"],"
                          "\"connection_config_url\":\"file:///etc/x\",\"endpoint_store_key\":\"k\"}");
    }
    void rejectedDocumentsChangeNothing() {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, plain);
        // An empty plain marks a raw row. In the "empty body" row both are empty, and the backend
        // then serves the empty raw body.
        if (plain.isEmpty()) {
            m_backend->setBootstrapRaw(raw);
        } else {
            m_backend->setBootstrapConfig(plain);
        }
        const AppConfig before = m_service->config();
        const QString endpoint = m_service->defaultEndpoint();
        // https only: the configuration of a build without plain http.
        ConnectivityHostsService hosts(m_service, DecryptionParameters::fromBuildValues(), false);
        // A rejected document must not raise: await would rethrow the exception and fail the test.
        await(hosts.fetchAndUpdateConfig());
        QCOMPARE(m_service->config(), before);
        QCOMPARE(m_service->defaultEndpoint(), endpoint);
        // The document must not reach the cache either, or the next start would load it.
        QVERIFY(!m_prefs->containsKey(kStoreKey + "app_config"));
    }

    void unreachableDocumentChangesNothing() {
        // Set after init() has built the service, so only the fetch meets the refusal, and it too
        // must end without an exception.
        m_backend->setRefusingConnections(true);
        const AppConfig before = m_service->config();
        ConnectivityHostsService hosts(m_service);
        await(hosts.fetchAndUpdateConfig());
        QCOMPARE(m_service->config(), before);
    }

    void decryptsAnOpensslDocument() {
        const QString openssl = QStandardPaths::findExecutable("openssl");
        if (openssl.isEmpty()) QSKIP("the openssl command is not installed");
        const DecryptionParameters p = DecryptionParameters::fromBuildValues();
        const QByteArray key = DecryptionService::deriveKey(p);
        const QByteArray plain = configJson("https://x.example/", "https://y.example/", "https://z.example/doc");
        QProcess process;
        // With -K and -iv, both in hex, openssl uses the key as given and writes no salt header.
        // -A keeps the base64 text on one line.
        process.start(openssl, {"enc", "-aes-256-cbc", "-base64", "-A", "-K", QString::fromLatin1(key.toHex()), "-iv",
                                QString::fromLatin1(p.iv.toHex())});
        QVERIFY(process.waitForStarted());
        process.write(plain);
        // openssl reads its input to the end; without closing the channel it would keep waiting
        // and waitForFinished would time out.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        const QString document = QString::fromLatin1(process.readAllStandardOutput());
        QCOMPARE(DecryptionService::decrypt(document), QString::fromUtf8(plain));
        // The key derivation against the backend's own implementation.
        QCOMPARE(key, devbackend::DevBackend::bootstrapKey());
    }

    // The document names a store key of its own, and its configuration is cached under that key. A
    // restart looks under the build's key, finds nothing there and returns to the build values.
    void storedConfigUnderOtherKeyIsNotReadBack() {
        const QByteArray plain = configJson("http://127.0.0.1:7001/", "http://127.0.0.1:7002/",
                                            m_backend->bootstrapUrl().toString(), "other_key_");
        m_backend->setBootstrapConfig(plain);
        ConnectivityHostsService hosts(m_service);
        await(hosts.fetchAndUpdateConfig());
        QCOMPARE(m_service->config().endpointStoreKey, QString("other_key_"));
        QVERIFY(m_prefs->containsKey("other_key_app_config"));
        makeService();
        QCOMPARE(m_service->config().endpointStoreKey, kStoreKey);
    }
};

QTEST_GUILESS_MAIN(TstBootstrap)
#include "tst_bootstrap.moc"
