// The bootstrap configuration: decryption (also of a document made by the
// openssl command), application, caching and the https rule.
#include "build_settings.h"
#include "core/services/connectivity/app_config_service.h"
#include "core/services/connectivity/connectivity_hosts_service.h"
#include "core/services/connectivity/decryption_service.h"
#include "dev_backend.h"
#include "support/foundation_support.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include "support/test_main.h"

namespace tst_bootstrap {

using ftest::await;

namespace {

const QString kStoreKey = QStringLiteral("remote_endpoint_url_prod_v2");

QByteArray configJson(const QString& first, const QString& second, const QString& documentUrl,
                      const QString& storeKey = kStoreKey) {
    AppConfig c{first, {first, second}, documentUrl, storeKey};
    return QByteArray::fromStdString(c.toJson().dump());
}

}  // namespace

class TstBootstrap : public QObject {
    Q_OBJECT

    std::unique_ptr<devbackend::DevBackend> m_backend;
    QTemporaryDir m_dir;
    std::shared_ptr<SharedPreferences> m_prefs;
    std::shared_ptr<AppConfigServiceImpl> m_service;

    void makeService() {
        m_prefs = await(SharedPreferences::getInstance(m_dir.filePath("p.json")));
        AppConfig build{"http://127.0.0.1:1/",
                        {"http://127.0.0.1:1/", "http://127.0.0.1:2/"},
                        m_backend->bootstrapUrl().toString(),
                        kStoreKey};
        m_service = std::make_shared<AppConfigServiceImpl>(m_prefs, build, true);
        await(m_service->initialize());
    }

    // The loopback backend speaks plain http: these tests allow it whatever
    // the build settings say.
    ConnectivityHostsService loopbackHosts() const {
        return ConnectivityHostsService(m_service, DecryptionParameters::fromBuildValues(), true);
    }

private slots:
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
        const QByteArray plain =
            configJson("http://127.0.0.1:7001/", "http://localhost:7002/", m_backend->bootstrapUrl().toString());
        m_backend->setBootstrapConfig(plain);
        QCOMPARE(DecryptionService::decrypt("  \n" + QString::fromLatin1(m_backend->bootstrapDocument()) + "\n "),
                 QString::fromUtf8(plain));
        ConnectivityHostsService hosts = loopbackHosts();
        await(hosts.fetchAndUpdateConfig());
        QCOMPARE(m_service->config().apiEndpoints, (QStringList{"http://127.0.0.1:7001/", "http://localhost:7002/"}));
        QCOMPARE(m_service->defaultEndpoint(), QString("http://127.0.0.1:7001/"));
        QCOMPARE(m_prefs->getString(kStoreKey + "app_config"), std::optional(QString::fromUtf8(plain)));

        // A fail-over choice survives an unchanged document, which writes nothing.
        await(m_service->setDefaultEndpoint("http://localhost:7002/"));
        const QByteArray before = [&] {
            QFile f(m_dir.filePath("p.json"));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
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
        QTest::newRow("missing key") << QByteArray() << QByteArray("{\"api_endpoints\":[\"https://a/\"]}");
        QTest::newRow("credentials in an address")
            << QByteArray()
            << QByteArray(
                   "{\"touch_endpoint\":\"https://a/\",\"api_endpoints\":[\"https://u:p@evil.example/\"],"
                   "\"connection_config_url\":\"https://a/b\",\"endpoint_store_key\":\"k\"}");
        QTest::newRow("user name in the document address")
            << QByteArray()
            << QByteArray(
                   "{\"touch_endpoint\":\"https://a/\",\"api_endpoints\":[\"https://a/\"],"
                   "\"connection_config_url\":\"https://u@a/b\",\"endpoint_store_key\":\"k\"}");
        {
            QStringList many;
            for (int i = 0; i <= AppConfig::kMaxApiEndpoints; ++i) many << QString("https://a%1.example/").arg(i);
            const AppConfig tooMany{"https://a/", many, "https://a/b", "k"};
            QTest::newRow("too many addresses") << QByteArray() << QByteArray::fromStdString(tooMany.toJson().dump());
        }
        // Documents that would be applied but for their size or nesting.
        const QByteArray valid = configJson("https://a.example/", "https://b.example/", "https://a.example/doc");
        QTest::newRow("nested too deep") << QByteArray()
                                         << valid.chopped(1) + ",\"x\":" + QByteArray(300, '[') + QByteArray(300, ']') +
                                                "}";
        QTest::newRow("larger than the document limit")
            << QByteArray()
            << valid.chopped(1) + ",\"x\":\"" + QByteArray(ConnectivityHostsService::kMaxDocumentBytes, 'x') + "\"}";
        QTest::newRow("other scheme") << QByteArray()
                                      << QByteArray(
                                             "{\"touch_endpoint\":\"https://a/\",\"api_endpoints\":[\"https://a/\"],"
                                             "\"connection_config_url\":\"file:///etc/x\",\"endpoint_store_key\":\"k\"}");
    }
    void rejectedDocumentsChangeNothing() {
        QFETCH(QByteArray, raw);
        QFETCH(QByteArray, plain);
        if (plain.isEmpty()) {
            m_backend->setBootstrapRaw(raw);
        } else {
            m_backend->setBootstrapConfig(plain);
        }
        const AppConfig before = m_service->config();
        const QString endpoint = m_service->defaultEndpoint();
        ConnectivityHostsService hosts = loopbackHosts();
        await(hosts.fetchAndUpdateConfig());
        QCOMPARE(m_backend->requestCount("GET", devbackend::kBootstrapPath), 1);
        QCOMPARE(m_service->config(), before);
        QCOMPARE(m_service->defaultEndpoint(), endpoint);
        QVERIFY(!m_prefs->containsKey(kStoreKey + "app_config"));
    }

    // The https rule, for the document's addresses and the build's own.
    void addressRules_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("httpAllowed");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://a.example/" << false << true;
        QTest::newRow("http where forbidden") << "http://a.example/" << false << false;
        QTest::newRow("http where allowed") << "http://a.example/" << true << true;
        QTest::newRow("user and password") << "https://u:p@a.example/" << true << false;
        QTest::newRow("user only") << "https://u@a.example/" << true << false;
        QTest::newRow("no host") << "https:///x" << true << false;
        QTest::newRow("other scheme") << "ftp://a.example/" << true << false;
    }
    void addressRules() {
        QFETCH(QString, address);
        QFETCH(bool, httpAllowed);
        QFETCH(bool, allowed);
        QCOMPARE(AppConfig::isAllowedAddress(address, httpAllowed), allowed);
    }

    // A refused document says what is wrong (in the debug line), without
    // repeating an address that may carry a password.
    void refusalSaysWhatIsWrong_data() {
        QTest::addColumn<QStringList>("api");
        QTest::addColumn<QString>("document");
        QTest::addColumn<bool>("httpAllowed");
        QTest::addColumn<QString>("refusal");
        QStringList many;
        for (int i = 0; i <= AppConfig::kMaxApiEndpoints; ++i) many << QString("https://a%1.example/").arg(i);
        QTest::newRow("user and password")
            << QStringList{"https://a.example/", "https://u:secret@b.example/"} << "https://a.example/doc" << true
            << "API address 2 carries a user name or password";
        QTest::newRow("33 addresses") << many << "https://a.example/doc" << true
                                      << "it names 33 API addresses, more than 32";
        QTest::newRow("http where forbidden")
            << QStringList{"http://a.example/"} << "https://a.example/doc" << false << "API address 1 is not https";
        QTest::newRow("ftp") << QStringList{"ftp://a.example/"} << "https://a.example/doc" << true
                             << "API address 1 is neither https nor http";
        QTest::newRow("no host") << QStringList{"https:///x"} << "https://a.example/doc" << true
                                 << "API address 1 has no host";
        QTest::newRow("user in the document address") << QStringList{"https://a.example/"} << "https://u@a.example/doc"
                                                      << true << "the document address carries a user name or password";
        QTest::newRow("allowed") << QStringList{"https://a.example/"} << "https://a.example/doc" << false << "";
    }
    void refusalSaysWhatIsWrong() {
        QFETCH(QStringList, api);
        QFETCH(QString, document);
        QFETCH(bool, httpAllowed);
        QFETCH(QString, refusal);
        const AppConfig config{"https://a.example/", api, document, "k"};
        QCOMPARE(config.refusal(httpAllowed).value_or(QString()), refusal);
        QCOMPARE(config.hasAllowedAddresses(httpAllowed), refusal.isEmpty());
        // The document itself comes over plain http from loopback.
        if (refusal.isEmpty() || !httpAllowed) return;
        m_backend->setBootstrapConfig(QByteArray::fromStdString(config.toJson().dump()));
        ConnectivityHostsService hosts(m_service, DecryptionParameters::fromBuildValues(), httpAllowed);
        QTest::ignoreMessage(
            QtDebugMsg,
            qPrintable("ConnectivityHostsService: Cannot fetch new configuration: The document is refused: " + refusal));
        await(hosts.fetchAndUpdateConfig());
        QCOMPARE(m_service->config().apiEndpoints.first(), QString("http://127.0.0.1:1/"));
    }

    void plainHttpDocumentAddressIsNotFetchedWhereForbidden() {
        m_backend->setBootstrapConfig(configJson("https://a.example/", "https://b.example/", "https://a.example/doc"));
        const AppConfig before = m_service->config();
        ConnectivityHostsService hosts(m_service, DecryptionParameters::fromBuildValues(), false);
        await(hosts.fetchAndUpdateConfig());
        QCOMPARE(m_backend->requestCount("GET", devbackend::kBootstrapPath), 0);
        QCOMPARE(m_service->config(), before);
    }

    void redirectToAnotherOriginIsNotFollowed() {
        devbackend::DevBackend elsewhere;
        QVERIFY(elsewhere.listen());
        elsewhere.setBootstrapConfig(
            configJson("http://127.0.0.1:7001/", "http://127.0.0.1:7002/", "http://127.0.0.1:7003/d"));
        m_backend->redirect(302, elsewhere.bootstrapUrl().toString());
        const AppConfig before = m_service->config();
        ConnectivityHostsService hosts = loopbackHosts();
        await(hosts.fetchAndUpdateConfig());
        QCOMPARE(elsewhere.requests().size(), 0);
        QCOMPARE(m_service->config(), before);
    }

    void unreachableDocumentChangesNothing() {
        m_backend->setRefusingConnections(true);
        const AppConfig before = m_service->config();
        ConnectivityHostsService hosts = loopbackHosts();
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
        process.start(openssl, {"enc", "-aes-256-cbc", "-base64", "-A", "-K", QString::fromLatin1(key.toHex()), "-iv",
                                QString::fromLatin1(p.iv.toHex())});
        QVERIFY(process.waitForStarted());
        process.write(plain);
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        const QString document = QString::fromLatin1(process.readAllStandardOutput());
        QCOMPARE(DecryptionService::decrypt(document), QString::fromUtf8(plain));
        // The key derivation against the backend's own implementation.
        QCOMPARE(key, devbackend::DevBackend::bootstrapKey());
    }

    void storedConfigUnderOtherKeyIsNotReadBack() {
        const QByteArray plain = configJson("http://127.0.0.1:7001/", "http://127.0.0.1:7002/",
                                            m_backend->bootstrapUrl().toString(), "other_key_");
        m_backend->setBootstrapConfig(plain);
        ConnectivityHostsService hosts = loopbackHosts();
        await(hosts.fetchAndUpdateConfig());
        QCOMPARE(m_service->config().endpointStoreKey, QString("other_key_"));
        QVERIFY(m_prefs->containsKey("other_key_app_config"));
        makeService();
        QCOMPARE(m_service->config().endpointStoreKey, kStoreKey);
    }
};

NORVANE_TEST_GUILESS_MAIN(TstBootstrap)

}  // namespace tst_bootstrap
#include "tst_bootstrap.moc"
