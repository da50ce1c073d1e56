// The host's plug-ins: registration order and what each adapter answers.
#include <QtTest>

#include <QUuid>

#include "host/host_window.h"
#include "host/plugins/app_links_plugin.h"
#include "host/plugins/connectivity_plugin.h"
#include "host/plugins/host_plugins.h"
#include "host/plugins/secure_storage_plugin.h"
#include "host/plugins/share_plugin.h"
#include "host/plugins/url_launcher_plugin.h"
#include "support/test_main.h"

namespace tst_host_plugins {

// Checks the host's plug-ins one adapter at a time, without loading an application module. The
// registration table is walked first, for names and order; after that each test builds its own
// plug-in and calls it directly or by method name through Qt's meta-object system, which also
// proves that the method can be invoked that way. Secure storage answers later through a signal,
// so its test matches each answer to the number its request returned. That test needs a session
// bus and is skipped without one. The last test covers how the host window turns a project into a
// module path and an argument list.
class TestHostPlugins : public QObject {
    Q_OBJECT

private slots:
    // The object name of each instance must equal its table name. The null check comes first
    // because a failed QVERIFY leaves the slot before the pointer is used.
    void registeredInOrder() {
        const host::HostPlugins plugins(QStringList{});
        QStringList names;
        for (int i = 0; i < plugins.count(); ++i) {
            QVERIFY(plugins.table()[i].instance != nullptr);
            QCOMPARE(plugins.table()[i].instance->objectName(), QString::fromLatin1(plugins.table()[i].name));
            names << QString::fromLatin1(plugins.table()[i].name);
        }
        // Comparing the whole list fixes the order and the count at once. The checks after it rely
        // on that, since they reach firebase_auth and firebase_core by the indexes 2 and 3.
        QCOMPARE(names, (QStringList{"app_links", "connectivity_plus", "firebase_auth", "firebase_core",
                                     "flutter_secure_storage", "share_plus", "url_launcher"}));
        // The two cloud plug-ins are inert.
        QCOMPARE(plugins.table()[2].instance->property("available"), QVariant(false));
        QCOMPARE(plugins.table()[3].instance->property("available"), QVariant(false));
    }

    void initialLink_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList{} << QString();
        QTest::newRow("options only") << QStringList{"--verbose", ""} << QString();
        QTest::newRow("link") << QStringList{"--x", "norvane://promo?code=A1"}
                              << QStringLiteral("norvane://promo?code=A1");
        // The first link on the command line wins, whatever its scheme; the later norvane link is
        // ignored.
        QTest::newRow("first of two") << QStringList{"https://a.example/x", "norvane://b"}
                                      << QStringLiteral("https://a.example/x");
        // A drive letter followed by a colon reads like a one-letter scheme, so a plain "has a
        // scheme" test would take this path for a link.
        QTest::newRow("windows path is no link") << QStringList{"C:\\Users\\x"} << QString();
        QTest::newRow("file is no link") << QStringList{"file:///etc/passwd"} << QString();
    }

    void initialLink() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        host::AppLinksPlugin plugin(arguments);
        QString link;
        // A wrong method name or return type makes invokeMethod return false, so this line fails
        // before the link is compared.
        QVERIFY(QMetaObject::invokeMethod(&plugin, "initialLink", Q_RETURN_ARG(QString, link)));
        QCOMPARE(link, expected);
    }

    void canLaunch_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("expected");
        QTest::newRow("https") << "https://norvane.example/legal/tos" << true;
        QTest::newRow("http loopback") << "http://127.0.0.1:18080/legal/privacy" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://norvane.example/" << true;
        QTest::newRow("mailto") << "mailto:support@norvane.example" << true;
        QTest::newRow("http without host") << "http:///x" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("other program") << "ms-settings:network" << false;
        QTest::newRow("relative") << "legal/tos" << false;
        QTest::newRow("empty") << "" << false;
    }

    void canLaunch() {
        QFETCH(QString, url);
        QFETCH(bool, expected);
        host::UrlLauncherPlugin plugin;
        // Starts as the wrong answer, so the comparison cannot pass unless the call really wrote a
        // result.
        bool answer = !expected;
        QVERIFY(QMetaObject::invokeMethod(&plugin, "canLaunch", Q_RETURN_ARG(bool, answer), Q_ARG(QString, url)));
        QCOMPARE(answer, expected);
    }

    // Calls launch without asking canLaunch first, since launch has to refuse such schemes by
    // itself.
    void refusedAddressIsNotLaunched() {
        host::UrlLauncherPlugin plugin;
        QVERIFY(!plugin.launch(QStringLiteral("file:///bin/sh")));
        QVERIFY(!plugin.launch(QStringLiteral("javascript:alert(1)")));
    }

    // The address is fully percent-encoded inside the body. If its "&b=2" stayed bare, a mail
    // program would read b as another mailto field and cut the link short. An empty subject leaves
    // out the whole field instead of sending "subject=".
    void shareMail_data() {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with subject")
            << "https://x.example/r?a=1&b=2"
            << "Try Norvane VPN"
            << "mailto:?subject=Try%20Norvane%20VPN&body=https%3A%2F%2Fx.example%2Fr%3Fa%3D1%26b%3D2";
        QTest::newRow("without subject") << "https://x.example/"
                                         << ""
                                         << "mailto:?body=https%3A%2F%2Fx.example%2F";
    }

    void shareMail() {
        QFETCH(QString, uri);
        QFETCH(QString, subject);
        QFETCH(QString, expected);
        QCOMPARE(host::SharePlugin::mailtoFor(uri, subject), expected);
        QVERIFY(QUrl(expected, QUrl::StrictMode).isValid());
    }

    void sharingFilesIsUnavailable() {
        host::SharePlugin plugin;
        QCOMPARE(plugin.shareFiles({QStringLiteral("/tmp/qr.png")}, QStringLiteral("Try Norvane VPN")),
                 QStringLiteral("unavailable"));
    }

    // The answer depends on the machine that runs the test, so only the rules are checked: at
    // least one kind, each from the known list, and "none" never next to another kind.
    void connectivityAnswersKnownKinds() {
        host::ConnectivityPlugin plugin;
        QStringList kinds;
        QVERIFY(QMetaObject::invokeMethod(&plugin, "checkConnectivity", Q_RETURN_ARG(QStringList, kinds)));
        QVERIFY(!kinds.isEmpty());
        const QStringList known{"wifi", "ethernet", "mobile", "bluetooth", "other", "none"};
        for (const QString& kind : kinds) {
            QVERIFY2(known.contains(kind), qPrintable(kind));
        }
        QVERIFY(kinds.size() == 1 || !kinds.contains(QStringLiteral("none")));
    }

    void secureStorageRoundTrip() {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            QSKIP("needs a session bus with a Secret Service (run through scripts/with-session)");
        }
        host::SecureStoragePlugin plugin;
        // The spy is attached before the first request, so no answer can be missed.
        QSignalSpy finished(&plugin, &host::SecureStoragePlugin::finished);
        // A fresh UUID in the key keeps runs apart that share one keyring and ensures that the
        // first read finds nothing.
        const QString key = QStringLiteral("host-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);

        // Searches all answers received so far for the request number, so an answer that came
        // early or out of order is still found. It makes up to 100 waits of at most 200 ms, about
        // 20 seconds, then returns an empty list; callers must check for that before they use
        // at().
        const auto await = [&](int request) -> QList<QVariant> {
            for (int waited = 0; waited < 100; ++waited) {
                for (const QList<QVariant>& answer : finished) {
                    if (answer.at(0).toInt() == request) {
                        return answer;
                    }
                }
                finished.wait(200);
            }
            return {};
        };

        // A session started a moment ago may still be creating the keyring's
        // default collection: wait until the store takes a write.
        const QString probe = key + QStringLiteral("-probe");
        bool storeReady = false;
        // The pauses add up to at most 25 times 200 ms, or 5 seconds, on top of the time spent
        // waiting for answers.
        for (int attempt = 0; attempt < 25 && !storeReady; ++attempt) {
            const QList<QVariant> written = await(plugin.write(probe, QStringLiteral("x")));
            storeReady = !written.isEmpty() && written.at(1).toBool();
            if (!storeReady) {
                QTest::qWait(200);  // a pause between attempts; the keyring gives no signal when it is ready
            }
        }
        QVERIFY2(storeReady, "the Secret Service never took a write");
        // Removes the probe entry so that it does not stay behind in the keyring.
        await(plugin.remove(probe));

        // Reading a key that was never written succeeds but reports "not found", so callers can
        // tell a missing entry from a failing store.
        QList<QVariant> answer = await(plugin.read(key));
        QVERIFY(!answer.isEmpty());
        QCOMPARE(answer.at(1).toBool(), true);   // ok
        QCOMPARE(answer.at(2).toBool(), false);  // not found

        answer = await(plugin.write(key, QStringLiteral("{\"access_token\":\"a\"}")));
        QVERIFY(!answer.isEmpty());
        // Field 4 of the answer is printed as the message if the write failed.
        QVERIFY2(answer.at(1).toBool(), qPrintable(answer.at(4).toString()));

        answer = await(plugin.read(key));
        QVERIFY(!answer.isEmpty());
        QCOMPARE(answer.at(2).toBool(), true);
        QCOMPARE(answer.at(3).toString(), QStringLiteral("{\"access_token\":\"a\"}"));

        answer = await(plugin.remove(key));
        QVERIFY(!answer.isEmpty());
        QVERIFY(answer.at(1).toBool());
        // Reading again proves that the entry is gone, not merely that the removal reported
        // success.
        answer = await(plugin.read(key));
        QVERIFY(!answer.isEmpty());
        QCOMPARE(answer.at(2).toBool(), false);
    }

    // The relative module path is joined to the executable's folder, not to the current directory,
    // and the empty argument survives the conversion to a QStringList.
    void modulePathBesideExecutable() {
        const host::EngineProject project = host::makeEngineProject(host::kDataFolder, L'/', {"a", ""});
        QCOMPARE(host::HostWindow::modulePath(project, QStringLiteral("/opt/norvane")),
                 QStringLiteral("/opt/norvane/data/app.so"));
        QCOMPARE(host::HostWindow::argumentList(project), (QStringList{"a", ""}));
    }
};

NORVANE_TEST_MAIN(TestHostPlugins)

}  // namespace tst_host_plugins
#include "tst_host_plugins.moc"
