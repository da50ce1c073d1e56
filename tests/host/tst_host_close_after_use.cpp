// The real client closed after ordinary use: the build's norvane with the
// product's module as the demo run builds it (demo/data/app.so: the tunnel
// over the stand-in Windows tools) on the X display the test runs on (Xvfb),
// the local backend on free loopback ports (NORVANE_DEMO_BACKEND) and a
// signed-in user. A user's walk goes through the X server as keys and
// clicks (xdotool): the side menu, the settings, the server list, a server
// picked, back to the main screen, connect, disconnect. The window is then
// closed as a window manager closes it (WM_DELETE_WINDOW), and the process
// must end by itself with exit code 0.
#include <QtTest>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

#include "core/services/connectivity/app_config.h"
#include "core/services/storage/preferences_store.h"
#include "core/services/storage/secure_store.h"
#include "features/application/data/repositories/locale_repository_impl.h"
#include "features/auth/data/datasources/auth_local_datasource.h"
#include "features/dashboard/data/datasources/dashboard_local_datasource.h"
#include "support/coro.h"
#include "support/test_main.h"
#include "tests/screens/screen_harness.h"
#include "tools/devbackend/dev_backend.h"
#include "tools/winsim/winsim_control.h"
#include "x_window_close.h"

namespace tst_host_close_after_use {

namespace {

constexpr int kStepTimeout = 30000;
const QString kTokenKey = QStringLiteral("token_model");

// One run of a program to its end, with the event loop going meanwhile
// (the backend serves the client in this process).
bool runTool(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForStarted(5000)) return false;
    if (!QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 15000)) {
        tool.kill();
        tool.waitForFinished(2000);
        return false;
    }
    if (output) *output = tool.readAllStandardOutput();
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The client's process with its console lines.
class Client {
public:
    Client(const QProcessEnvironment& environment) {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyRead, [this] { m_output += m_process.readAll(); });
        m_process.start(QStringLiteral(NORVANE_DEMO_CLIENT), {});
    }
    ~Client() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QProcess& process() { return m_process; }
    QString output() const { return QString::fromUtf8(m_output); }
    int count(const QString& line) const { return output().count(line); }
    bool waitForLine(const QString& line, int atLeast = 1) {
        return QTest::qWaitFor([&] { return count(line) >= atLeast || m_process.state() == QProcess::NotRunning; },
                               kStepTimeout) &&
               count(line) >= atLeast;
    }
    // The end of the output, for failure messages.
    QByteArray tail() const { return m_output.right(3000); }
    // The end of the output and every thread's stack of the client that is
    // still running (gdb, when installed): where a client that does not end
    // is, for a failure message.
    QByteArray tailAndStacks() {
        QByteArray text = tail();
        const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
        if (gdb.isEmpty() || m_process.state() == QProcess::NotRunning) return text;
        QProcess debugger;
        debugger.setProcessChannelMode(QProcess::MergedChannels);
        debugger.start(gdb, {QStringLiteral("-batch"), QStringLiteral("-p"), QString::number(m_process.processId()),
                             QStringLiteral("-ex"), QStringLiteral("thread apply all bt")});
        if (!debugger.waitForFinished(60000)) debugger.kill();
        return text + "\n--- the client's threads ---\n" + debugger.readAll();
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

}  // namespace

class TestHostCloseAfterUse : public QObject {
    Q_OBJECT

private:
    QString m_xdotool;
    quint32 m_window = 0;

    bool xdo(const QStringList& arguments, QByteArray* output = nullptr) {
        return runTool(m_xdotool, arguments, output);
    }
    // Keys typed into the window, one after the other.
    bool keys(const QStringList& names) {
        const bool sent =
            xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("120")} + names);
        // Let the page or the menu that the keys opened finish its transition.
        QTest::qWait(800);
        return sent;
    }
    // A left click at a point of the window.
    bool click(int x, int y) {
        const QString window = QString::number(m_window);
        const bool sent = xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x),
                               QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
        QTest::qWait(300);
        return sent;
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs an X display (the test runs under xvfb-run)");
        }
        m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        QVERIFY2(!m_xdotool.isEmpty(), "xdotool is missing: run scripts/setup");
    }

    void closingAfterAWalkEndsWithZero() {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString dataFolder = home.filePath(QStringLiteral("data"));
        const QString tmpFolder = home.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(dataFolder) && QDir().mkpath(tmpFolder));

        // The local backend on free ports, as many servers as the build has
        // addresses; the client gets them from NORVANE_DEMO_BACKEND, and the
        // bootstrap document names the same.
        std::vector<std::unique_ptr<devbackend::DevBackend>> backends;
        QStringList endpoints;
        for (qsizetype i = 0; i < std::max<qsizetype>(screens::buildSettingsPorts().size(), 1); ++i) {
            auto server = backends.empty() ? std::make_unique<devbackend::DevBackend>()
                                           : std::make_unique<devbackend::DevBackend>(*backends.front());
            QVERIFY(server->listen());
            endpoints << server->baseUrlString();
            backends.push_back(std::move(server));
        }
        devbackend::DevBackend& backend = *backends.front();
        backend.setBootstrapConfig(
            QJsonDocument(
                QJsonObject{{QStringLiteral("touch_endpoint"), endpoints.first()},
                            {QStringLiteral("api_endpoints"), QJsonArray::fromStringList(endpoints)},
                            {QStringLiteral("connection_config_url"), backend.bootstrapUrl().toString()},
                            {QStringLiteral("endpoint_store_key"), AppConfig::fromBuildValues().endpointStoreKey}})
                .toJson(QJsonDocument::Compact));
        const devbackend::Account account = devbackend::premiumDemoAccount();
        backend.addAccount(account);
        const QList<devbackend::Server> servers = backend.servers();
        QVERIFY(servers.size() >= 2);

        // A returning user: English, the dashboard seen, signed in.
        const QByteArray previousLocalAppData = qgetenv("LOCALAPPDATA");
        qputenv("LOCALAPPDATA", dataFolder.toUtf8());
        {
            SharedPreferences prefs(std::make_shared<PreferencesStore>(PreferencesStore::defaultFilePath()));
            testsupport::run(
                prefs.setString(QString::fromLatin1(LocaleRepositoryImpl::appLocaleKey), QStringLiteral("en")));
            testsupport::run(
                prefs.setBool(QString::fromLatin1(DashboardLocalDatasourceImpl::dashboardWasOpenedKey), true));
        }
        qputenv("LOCALAPPDATA", previousLocalAppData);
        auto keychain = std::make_shared<KeychainSecureStore>();
        const devbackend::Tokens tokens = backend.signIn(account.email);
        testsupport::run(AuthLocalDatasourceImpl(keychain).saveTokenModel(
            TokenModel{tokens.accessToken, tokens.refreshToken, std::nullopt}));
        const auto forgetTokens = qScopeGuard([keychain] { testsupport::run(keychain->remove(kTokenKey)); });

        // The stand-in network, every server's host on loopback.
        winsim::Winsim network;
        for (const devbackend::Server& server : servers) {
            network.setHost(server.host.isEmpty() ? server.id + QStringLiteral(".vpn.norvane.test") : server.host,
                            QStringLiteral("127.0.0.1"));
        }
        QProcessEnvironment environment = network.environment();
        environment.insert(QStringLiteral("LOCALAPPDATA"), dataFolder);
        environment.insert(QStringLiteral("TMPDIR"), tmpFolder);
        environment.insert(QStringLiteral("NORVANE_DEMO_BACKEND"), endpoints.join(QLatin1Char(',')));

        Client client(environment);
        QVERIFY2(client.process().waitForStarted(10000), qPrintable(client.process().errorString()));
        // The main screen has loaded.
        QVERIFY2(client.waitForLine(QStringLiteral("ServicePlanBloc Init: Current VPN status: disconnected")),
                 client.tail());
        QByteArray found;
        QVERIFY(xdo(
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--pid"),
             QString::number(client.process().processId()), QStringLiteral("--name"), QStringLiteral("^Norvane VPN$")},
            &found));
        m_window = found.trimmed().split('\n').constFirst().toUInt();
        QVERIFY(m_window != 0);
        QVERIFY(xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(m_window)}));
        QTest::qWait(500);

        // The side menu (the button at the top), its third entry: Settings.
        QVERIFY(keys({QStringLiteral("Tab"), QStringLiteral("space")}));
        QVERIFY(keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")}));
        // Settings: back, language, notifications, then "Select a server".
        QVERIFY(keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
                      QStringLiteral("space")}));
        // The server list: back, the first server (the current one), the
        // second: picked.
        QVERIFY(keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("space")}));
        // Back to the settings, and back to the main screen.
        QVERIFY(keys({QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("space")}));
        QVERIFY(keys({QStringLiteral("Tab"), QStringLiteral("space")}));

        // Connect: the button across the bottom of the main screen.
        const int connectX = 215;
        const int connectY = 900 - 24 - 24;
        QVERIFY(click(connectX, connectY));
        QVERIFY2(QTest::qWaitFor([&] { return backend.requestCount("POST", QStringLiteral("/v3/vpn/config")) == 1; },
                                 kStepTimeout),
                 client.tail());
        // The picked server is the one connected to.
        const QByteArray body = backend.requests("POST", QStringLiteral("/v3/vpn/config")).constFirst().body;
        QCOMPARE(QString::fromStdString(nlohmann::json::parse(body.toStdString()).value("group_id", std::string())),
                 servers.at(1).id);
        // Connected: the core runs and the screen's timer counts.
        QVERIFY2(client.waitForLine(QStringLiteral("Timer update - VPN Status: connected")), client.tail());
        QVERIFY(!network.cores().isEmpty());

        // Disconnect: the same button.
        QVERIFY(click(connectX, connectY));
        QVERIFY2(QTest::qWaitFor([&] { return network.cores().isEmpty() && !network.adapter(); }, kStepTimeout),
                 client.tail());

        // Closed as a window manager closes it: the process ends with 0.
        QTest::qWait(500);
        QVERIFY(xwindowclose::sendDeleteWindow(m_window));
        QVERIFY2(QTest::qWaitFor([&] { return client.process().state() == QProcess::NotRunning; }, kStepTimeout),
                 client.tailAndStacks());
        QVERIFY2(client.process().exitStatus() == QProcess::NormalExit, client.tail());
        QCOMPARE(client.process().exitCode(), 0);
    }
};

NORVANE_TEST_MAIN(TestHostCloseAfterUse)

}  // namespace tst_host_close_after_use
#include "tst_host_close_after_use.moc"
