// Tests of the stand-in Windows tools themselves: their output parses with the
// driver's row patterns, they accept only the driver's command lines, the
// core's adapter goes with its process, and the probe is answered only while
// the tunnel carries traffic.
#include "winsim_control.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <QElapsedTimer>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include "support/test_main.h"

namespace tst_winsim {

using winsim::CommandFault;
using winsim::Tool;
using winsim::Winsim;

namespace {

// Exit code and merged output of one tool run. The code stays at -1 when run() had to kill the
// tool.
struct Result {
    int exitCode = -1;
    QString output;
};

// The row patterns of the driver's parsers.
std::vector<std::string> lines(const QString &text) {
    // Splitting at the line feed leaves the carriage return of a CR LF ending on the line, so it
    // is cut off. Text that ends in a line break yields one last empty entry, which the row
    // patterns do not match.
    std::vector<std::string> out;
    for (const auto &line : text.split(QLatin1Char('\n'))) {
        QString l = line;
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        out.push_back(l.toStdString());
    }
    return out;
}

// Reads rows of three numbers, a state word and a name, and maps the name to the first number. "12
// 25 1500 connected Ethernet" gives Ethernet = 12. Headings don't begin with a number and are
// passed over.
std::map<std::string, int> parseInterfaceIndexes(const QString &output) {
    // The name group is lazy and followed by optional blanks, so "Loopback Pseudo-Interface 1"
    // keeps its inner blanks and loses trailing ones.
    static const std::regex row(R"(^\s*(\d+)\s+(\d+)\s+(\d+)\s+\S+\s+(.+?)\s*$)");
    std::map<std::string, int> out;
    for (const auto &line : lines(output)) {
        std::smatch m;
        if (std::regex_match(line, m, row))
            out[m[4]] = std::stoi(m[1]);
    }
    return out;
}

// Finds the IPv4 default route and returns its interface address and metric, or nothing if no row
// qualifies. Rows whose interface address is in the excluded set are ignored, which is how the
// tunnel is kept out.
std::optional<std::pair<std::string, int>> parseDefaultRoute(const QString &output,
                                                             const std::set<std::string> &excluded) {
    static const std::regex row(R"(^\s*0\.0\.0\.0\s+0\.0\.0\.0\s+(\S+)\s+(\d{1,3}(?:\.\d{1,3}){3})\s+(\d+)\s*$)");
    std::optional<std::pair<std::string, int>> best;
    for (const auto &line : lines(output)) {
        std::smatch m;
        if (!std::regex_match(line, m, row) || excluded.contains(m[2]))
            continue;
        const int metric = std::stoi(m[3]);
        // The lowest metric wins, so 25 beats 35. With equal metrics the row listed first is kept.
        if (!best || metric < best->second)
            best = std::make_pair(std::string(m[2]), metric);
    }
    return best;
}

bool hasHalfRoutes(const QString &output) {
    static const std::regex row(
        R"(^\s*(0\.0\.0\.0|128\.0\.0\.0)\s+128\.0\.0\.0\s+\S+\s+(\d{1,3}(?:\.\d{1,3}){3})\s+\d+\s*$)");
    // A set of destinations, so one half listed twice still counts once and can't stand in for the
    // other.
    std::set<std::string> seen;
    for (const auto &line : lines(output)) {
        std::smatch m;
        if (std::regex_match(line, m, row) && m[2] == "10.233.233.2")
            seen.insert(m[1]);
    }
    return seen.size() == 2;
}

// Cuts the output at blank lines into one block per device and returns the instance identifiers of
// the blocks that describe an Xray tunnel, in the order listed.
QStringList leftoverXrayAdapters(const QString &output) {
    static const std::regex blockBreak("\r?\n\\s*\r?\n");
    static const std::regex id(R"(SWD\\WINTUN\\\{[0-9A-Fa-f-]+\})", std::regex::icase);
    QStringList out;
    // Needs to be a named string: the token iterator keeps positions inside it for the whole loop.
    // The -1 in the loop asks for the text between the matches, that is, the blocks.
    const std::string text = output.toStdString();
    for (std::sregex_token_iterator it(text.begin(), text.end(), blockBreak, -1), end; it != end; ++it) {
        const std::string block = *it;
        std::smatch m;
        if (!std::regex_search(block, m, id))
            continue;
        // Only the end of the line is compared, so the label in front of the value does not
        // matter. The break keeps a block with two such lines from adding its identifier twice.
        for (const auto &line : lines(QString::fromStdString(block)))
            if (QString::fromStdString(line).trimmed().endsWith(QLatin1String("Xray Tunnel"))) {
                out << QString::fromStdString(m[0]);
                break;
            }
    }
    return out;
}

// The quotes are part of the search, so only the name as a complete CSV field counts. Case is
// ignored.
bool listsXrayProcess(const QString &output) {
    return output.toLower().contains(QLatin1String("\"xray.exe\""));
}

// Undoes the routes and the IPv6 address of kConfigure, but neither the IPv4 address nor the DNS
// servers. Tests pick lines by position and split them at blanks, so keep the order and put no
// blank inside a value.
const QStringList kClear = {
    "interface ipv4 delete route prefix=0.0.0.0/1 interface=NorvaneTunnel store=active",
    "interface ipv4 delete route prefix=128.0.0.0/1 interface=NorvaneTunnel store=active",
    "interface ipv6 delete route prefix=::/1 interface=NorvaneTunnel store=active",
    "interface ipv6 delete route prefix=8000::/1 interface=NorvaneTunnel store=active",
    "interface ipv6 delete address interface=NorvaneTunnel address=fdfe:dcba:9876::2 store=active",
};
const QStringList kConfigure = {
    "interface ipv4 set interface interface=NorvaneTunnel metric=1 dadtransmits=0",
    "interface ipv6 set interface interface=NorvaneTunnel metric=1 dadtransmits=0",
    "interface ipv4 set address name=NorvaneTunnel source=static address=10.233.233.2 mask=255.255.255.252 "
    "store=active",
    "interface ipv6 add address interface=NorvaneTunnel address=fdfe:dcba:9876::2/126 store=active",
    "interface ipv4 set dnsservers name=NorvaneTunnel source=static address=8.8.8.8 register=none validate=no",
    "interface ipv4 add dnsservers name=NorvaneTunnel address=1.1.1.1 index=2 validate=no",
    "interface ipv4 add route prefix=0.0.0.0/1 interface=NorvaneTunnel nexthop=0.0.0.0 metric=1 store=active",
    "interface ipv4 add route prefix=128.0.0.0/1 interface=NorvaneTunnel nexthop=0.0.0.0 metric=1 store=active",
    "interface ipv6 add route prefix=::/1 interface=NorvaneTunnel metric=1 store=active",
    "interface ipv6 add route prefix=8000::/1 interface=NorvaneTunnel metric=1 store=active",
};
// The filter is one argument despite its blanks. The tool compares the whole list: a test below
// leaves out "/nh" and gets a violation.
const QStringList kTasklist = {"/fi", "imagename eq xray.exe", "/fo", "csv", "/nh"};

// Builds a DNS question for example.com by hand. Only the identifier varies, which lets a test
// match an answer to its question.
QByteArray dnsQuery(quint16 id) {
    QByteArray q;
    // High byte first, the network's order: 0x1234 is sent as 0x12, 0x34. Together with the ten
    // bytes that follow this makes the 12-byte DNS header.
    q.append(char(id >> 8)).append(char(id & 0xFF));
    // The length is passed because the bytes contain zeros, at which an ordinary C string would
    // end.
    q.append("\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10);
    for (const char *label : {"example", "com"}) {
        // Each label is preceded by its length, 7 for "example" and 3 for "com". The zero byte
        // appended after the loop ends the name.
        q.append(char(qstrlen(label))).append(label);
    }
    q.append("\x00\x00\x01\x00\x01", 5);
    return q;
}

}  // namespace

class TestWinsim : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Winsim> m_sim;
    // Keeps every started core alive until cleanup. The unique_ptr matters: tests hold plain
    // pointers to earlier cores, and these stay valid when the vector grows.
    std::vector<std::unique_ptr<QProcess>> m_cores;

    // Runs one tool to its end in the simulation's environment, with error output merged into the
    // result. A tool that outlasts waitMs is killed and reported as -1, which the test of a
    // hanging command relies on.
    Result run(const QString &tool, const QStringList &args, int waitMs = 10000) {
        QProcess p;
        p.setProcessEnvironment(m_sim->environment());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QDir(Winsim::binDirectory()).filePath(tool), args);
        if (!p.waitForFinished(waitMs)) {
            p.kill();
            // kill() only sends the signal. Waiting afterwards lets the process end before its
            // remaining output is read and the object is destroyed.
            p.waitForFinished();
            return {-1, QString::fromLocal8Bit(p.readAll())};
        }
        return {p.exitCode(), QString::fromLocal8Bit(p.readAll())};
    }

    // Writes a core configuration whose proxy outbound is bound to the interface pinnedTo. Every
    // call overwrites the same file. The defaults describe an acceptable configuration;
    // coreStartIsChecked passes other values to get a refusal.
    QString writeConfig(const QString &pinnedTo, const QString &firstInbound = QStringLiteral("tun")) {
        const QString path = QDir(m_sim->folder()).filePath(QStringLiteral("xray_config.json"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QStringLiteral(R"({"inbounds":[{"tag":"tun-in","protocol":"%1","port":0,)"
                               R"("settings":{"name":"NorvaneTunnel","MTU":1500},"sniffing":{"enabled":false}}],)"
                               R"("outbounds":[{"tag":"proxy","protocol":"vless","settings":{"vnext":[]},)"
                               R"("streamSettings":{"sockopt":{"interface":"%2"}}},)"
                               R"({"tag":"chained","protocol":"freedom","proxySettings":{"tag":"proxy"}},)"
                               R"({"tag":"block","protocol":"blackhole"}],"log":{"loglevel":"warning"}})")
                    .arg(firstInbound, pinnedTo)
                    .toUtf8());
        // Read and write for the owner alone, whatever the umask: connectAndDisconnectSequence
        // expects the core to have seen mode 0600.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }

    // Starts the stand-in core the way the launcher does.
    QProcess *startCore(const QString &config, const QString &workingFolder = Winsim::binDirectory(),
                        const QString &asset = Winsim::binDirectory()) {
        // The caller gets a plain pointer and must not delete it, as m_cores owns the process.
        // Working folder and asset folder are parameters only so that a test can pass wrong ones.
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = m_sim->environment();
        env.insert(QStringLiteral("XRAY_LOCATION_ASSET"), asset);
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(workingFolder);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QDir(Winsim::binDirectory()).filePath(QStringLiteral("xray.exe")),
                 {QStringLiteral("run"), QStringLiteral("-c"), config});
        // Makes the process identifier valid before the pointer is handed out.
        p->waitForStarted();
        m_cores.push_back(std::move(p));
        return m_cores.back().get();
    }

    // Asks through netsh, as the driver does, rather than reading the state. Each call is
    // therefore itself a recorded tool run.
    std::optional<int> adapterIndex() {
        const auto indexes = parseInterfaceIndexes(run("netsh", {"interface", "ipv4", "show", "interfaces"}).output);
        const auto it = indexes.find("NorvaneTunnel");
        return it == indexes.end() ? std::nullopt : std::optional<int>(it->second);
    }

    Result runScript(const QStringList &commandLines) {
        const QString path = QDir(m_sim->folder()).filePath(QStringLiteral("netsh-script.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(commandLines.join(QStringLiteral("\r\n")).toUtf8());
        // Closing flushes the text, so netsh reads a complete script.
        f.close();
        return run("netsh", {"-f", path});
    }

    // A core that is up: adapter there, set up by the script, half routes on.
    QProcess *connectTunnel() {
        QProcess *core = startCore(writeConfig(QStringLiteral("Ethernet")));
        // The QTRY macro leaves its function with a bare return, which would not compile in one
        // that returns a pointer, hence the lambda. If the adapter does not appear in time, the
        // failure is recorded and the method still goes on.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(adapterIndex().has_value(), 10000); }();
        // The exit code is ignored on purpose: on a fresh adapter the clearing lines have nothing
        // to delete, so the script ends with 1 although the set-up worked.
        runScript(kClear + kConfigure);
        return core;
    }

    // The core binds the probe responder on its next poll after the adapter
    // appeared; a probe sent before that is lost.
    bool responderBound() const {
        // Tries to take the responder's address and port. Failure to bind means that somebody
        // holds them already. The trial socket gives them up again on return.
        QUdpSocket trial;
        return !trial.bind(QHostAddress(m_sim->probeAddress()), m_sim->probePort());
    }

    // One probe attempt; the identifier of the answer, none when silent.
    std::optional<quint16> probe(quint16 id, int waitMs = 1500) {
        // A new socket on a free loopback port for each attempt, so a late answer to an earlier
        // probe can't be taken for this one's.
        QUdpSocket socket;
        socket.bind(QHostAddress::LocalHost, 0);
        socket.writeDatagram(dnsQuery(id), QHostAddress(m_sim->probeAddress()), m_sim->probePort());
        if (!socket.waitForReadyRead(waitMs))
            return std::nullopt;
        const QByteArray answer = socket.receiveDatagram().data();
        if (answer.size() < 2)
            return std::nullopt;
        // Puts the identifier together again, high byte first. The casts to quint8 matter where
        // char is signed: a byte from 0x80 up would otherwise become negative and set the upper
        // bits.
        return quint16((quint8(answer[0]) << 8) | quint8(answer[1]));
    }

private slots:
    // Called before every test function and every data row, so each starts with a new simulation
    // and nothing set in an earlier one carries over.
    void init() {
        m_sim = std::make_unique<Winsim>();
        m_sim->setAdapterDelay(20);
    }

    // Called after each test, also a failed one. The cores are ended first because they work on
    // the state that belongs to m_sim; only then is the simulation dropped.
    void cleanup() {
        for (auto &p : m_cores) {
            p->kill();
            p->waitForFinished(5000);
        }
        m_cores.clear();
        m_sim.reset();
    }

    void defaultNetworkParsesAsOnWindows() {
        const auto indexes = parseInterfaceIndexes(run("netsh", {"interface", "ipv4", "show", "interfaces"}).output);
        QCOMPARE(indexes.at("Ethernet"), 12);
        QCOMPARE(indexes.at("Loopback Pseudo-Interface 1"), 1);
        QVERIFY(!indexes.contains("NorvaneTunnel"));

        const Result routes = run("route", {"print", "-4", "0.0.0.0"});
        QCOMPARE(routes.exitCode, 0);
        QVERIFY(routes.output.contains(QLatin1String("Active Routes:")));
        QVERIFY(routes.output.contains(QLatin1String("Persistent Routes:")));
        QCOMPARE(parseDefaultRoute(routes.output, {"10.233.233.2"}),
                 std::make_optional(std::make_pair(std::string("192.0.2.10"), 25)));

        const Result tasks = run("tasklist", kTasklist);
        QCOMPARE(tasks.exitCode, 0);
        QVERIFY(!listsXrayProcess(tasks.output));
        QCOMPARE(m_sim->violations(), {});
    }

    // Walks through a whole connection in the driver's order: start the core, wait for the
    // adapter, run the set-up script, probe, clear, end the core. Each stage relies on the one
    // before it.
    void connectAndDisconnectSequence() {
        QProcess *core = startCore(writeConfig(QStringLiteral("Ethernet")));
        QTRY_VERIFY_WITH_TIMEOUT(adapterIndex().has_value(), 10000);
        QVERIFY(listsXrayProcess(run("tasklist", kTasklist).output));
        QCOMPARE(m_sim->cores().size(), 1);
        QCOMPARE(m_sim->cores().first().pid, core->processId());
        QCOMPARE(m_sim->cores().first().configMode, QStringLiteral("0600"));

        // The set-up script on a fresh adapter: the clearing lines fail, the rest works.
        const Result script = runScript(kClear + kConfigure);
        // One failing line is enough for exit code 1, yet the lines after it are still carried
        // out. The checks that follow prove that.
        QCOMPARE(script.exitCode, 1);
        QVERIFY(script.output.contains(QLatin1String("Element not found.")));
        QVERIFY(hasHalfRoutes(run("route", {"print", "-4"}).output));
        // Two halves for IPv4 and two for IPv6.
        QCOMPARE(m_sim->halfRoutes().size(), 4);
        QCOMPARE(m_sim->dns("NorvaneTunnel"), QStringList({"8.8.8.8", "1.1.1.1"}));
        const auto adapter = m_sim->adapter();
        QVERIFY(adapter);
        QCOMPARE(adapter->metric, 1);
        QCOMPARE(adapter->ipv4, QList<winsim::Address>({{"10.233.233.2", 30}}));
        QCOMPARE(adapter->ipv6, QList<winsim::Address>({{"fdfe:dcba:9876::2", 126}}));

        // The tunnel's own routes never count as the default route.
        const QString defaults = run("route", {"print", "-4", "0.0.0.0"}).output;
        QVERIFY(defaults.contains(QLatin1String("10.233.233.2")));
        QCOMPARE(parseDefaultRoute(defaults, {"10.233.233.2"})->first, std::string("192.0.2.10"));

        QCOMPARE(probe(0x1234), std::make_optional<quint16>(0x1234));

        // Disconnect: clear, then end the core; the adapter goes with it.
        QCOMPARE(runScript(kClear).exitCode, 0);
        QVERIFY(!hasHalfRoutes(run("route", {"print", "-4"}).output));
        QVERIFY(m_sim->halfRoutes().isEmpty());
        QVERIFY(m_sim->dns("NorvaneTunnel").size() == 2);  // the DNS stays until the adapter goes
        core->kill();
        core->waitForFinished();
        // Polls, since the adapter may still be listed for a moment after the core has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!adapterIndex().has_value(), 10000);
        QVERIFY(!listsXrayProcess(run("tasklist", kTasklist).output));

        // The core's device entry is left as a disconnected Xray adapter.
        const QStringList leftovers =
            leftoverXrayAdapters(run("pnputil", {"/enum-devices", "/disconnected", "/class", "Net"}).output);
        QCOMPARE(leftovers.size(), 1);
        QCOMPARE(m_sim->violations(), {});

        // Every run is on record, the script with its lines.
        const auto commands = m_sim->commands();
        const auto start = std::find_if(commands.begin(), commands.end(),
                                        [](const auto &c) { return c.tool == QLatin1String("xray"); });
        QVERIFY(start != commands.end());
        QCOMPARE(start->arguments.mid(0, 2), QStringList({"run", "-c"}));
        // The first recorded run with script lines is the set-up run, because the plain netsh
        // queries before it carry none.
        const auto scriptRun =
            std::find_if(commands.begin(), commands.end(), [](const auto &c) { return !c.script.isEmpty(); });
        QVERIFY(scriptRun != commands.end());
        QCOMPARE(scriptRun->script, kClear + kConfigure);
    }

    // Each row runs the lines of "before", which must all succeed, and then the one command whose
    // exit code and message are checked. Expecting "already exists" therefore needs the same line
    // in "before".
    void individualNetshCommands_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::newRow("add route") << QStringList() << kConfigure[6] << 0 << "Ok.";
        QTest::newRow("add route twice") << QStringList{kConfigure[6]} << kConfigure[6] << 1
                                         << "The object already exists.";
        QTest::newRow("add address twice")
            << QStringList{kConfigure[3]} << kConfigure[3] << 1 << "The object already exists.";
        // The first server has to be set anew here, because kClear leaves the DNS servers in
        // place. Setting it replaces the list, so the second server can be added once with success
        // and is refused only the next time.
        QTest::newRow("second dns twice")
            << QStringList{kConfigure[4], kConfigure[5]} << kConfigure[5] << 1 << "The object already exists.";
        QTest::newRow("delete missing route") << QStringList() << kClear[0] << 1 << "Element not found.";
        QTest::newRow("delete missing address") << QStringList() << kClear[4] << 1 << "Element not found.";
        QTest::newRow("delete route") << QStringList{kConfigure[8]} << kClear[2] << 0 << "Ok.";
    }

    void individualNetshCommands() {
        QFETCH(QStringList, before);
        QFETCH(QString, command);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        // Connects first so that the adapter exists, then clears it again, so every row begins
        // without half routes and without the IPv6 address.
        connectTunnel();
        runScript(kClear);
        for (const auto &line : before)
            QCOMPARE(run("netsh", line.split(QLatin1Char(' '))).exitCode, 0);
        const Result r = run("netsh", command.split(QLatin1Char(' ')));
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.output.trimmed(), output);
        QCOMPARE(m_sim->violations(), {});
    }

    // Separates two kinds of failure. The command is well formed, so it fails as it would on
    // Windows without the adapter, and no violation is recorded.
    void changesWithoutAdapterFail() {
        const Result r = run("netsh", kConfigure[0].split(QLatin1Char(' ')));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.output.trimmed(),
                 QStringLiteral("The filename, directory name, or volume label syntax is incorrect."));
        QCOMPARE(m_sim->violations(), {});
    }

    // Most rows are near misses: a command the driver does use, with one thing changed or left
    // out. This shows that the tools compare the arguments strictly.
    void wrongCommandLineIsViolation_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("args");
        QTest::newRow("netsh unknown") << "netsh" << QStringList{"interface", "ipv4", "show", "config"};
        QTest::newRow("netsh other adapter")
            << "netsh"
            << QStringList{"interface", "ipv4", "set", "interface", "interface=Ethernet", "metric=1", "dadtransmits=0"};
        QTest::newRow("netsh other prefix")
            << "netsh"
            << QStringList{
                   "interface",       "ipv4",     "add",         "route", "prefix=0.0.0.0/0", "interface=NorvaneTunnel",
                   "nexthop=0.0.0.0", "metric=1", "store=active"};
        QTest::newRow("netsh missing store")
            << "netsh"
            << QStringList{"interface", "ipv4", "delete", "route", "prefix=0.0.0.0/1", "interface=NorvaneTunnel"};
        // The same words as an accepted command, but passed as a single argument.
        QTest::newRow("netsh joined args") << "netsh" << QStringList{"interface ipv4 show interfaces"};
        QTest::newRow("route without -4") << "route" << QStringList{"print"};
        QTest::newRow("route other dest") << "route" << QStringList{"print", "-4", "128.0.0.0"};
        QTest::newRow("tasklist with header") << "tasklist" << QStringList{"/fi", "imagename eq xray.exe", "/fo", "csv"};
        QTest::newRow("powershell other script")
            << "powershell" << QStringList{"-NoProfile", "-NonInteractive", "-Command", "Stop-Process -Name xray"};
        // The apostrophe in the folder name is not doubled, so the quoted PowerShell text would
        // end after "it".
        QTest::newRow("powershell quote ends early")
            << "powershell"
            << QStringList{"-NoProfile", "-NonInteractive", "-Command",
                           "Get-Process -Name xray -ErrorAction SilentlyContinue | Where-Object { $_.Path -eq "
                           "'C:\\it's\\xray.exe' } | Stop-Process -Force"};
        // PowerShell takes U+2019 for a single quote too, so it also has to be doubled within a
        // quoted text.
        QTest::newRow("powershell typographic quote undoubled")
            << "powershell"
            << QStringList{"-NoProfile", "-NonInteractive", "-Command",
                           QString::fromUtf8("Get-Process -Name xray -ErrorAction SilentlyContinue | Where-Object { "
                                             "$_.Path -eq 'C:\\it\u2019s\\xray.exe' } | Stop-Process -Force")};
        QTest::newRow("pnputil all devices") << "pnputil" << QStringList{"/enum-devices"};
        QTest::newRow("pnputil remove without id") << "pnputil" << QStringList{"/remove-device"};
    }

    void wrongCommandLineIsViolation() {
        QFETCH(QString, tool);
        QFETCH(QStringList, args);
        const Result r = run(tool, args);
        // Only a non-zero code is required; which one is left open, since the recorded violation
        // is what identifies the refusal.
        QVERIFY2(r.exitCode != 0, qPrintable(r.output));
        const auto violations = m_sim->violations();
        QCOMPARE(violations.size(), 1);
        QCOMPARE(violations.first().tool, tool);
        QCOMPARE(violations.first().arguments, args);
        // Clearing empties the record, so a test can provoke a violation and still end with none.
        m_sim->clearViolations();
        QCOMPARE(m_sim->violations(), {});
    }

    // The rows use kClear or one line resembling it. The last two show that a script may hold only
    // the known lines: a query that is fine as a single command is refused, and so is a line with
    // two blanks in a row.
    void scriptFormIsChecked_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("crlf") << kClear.join(QStringLiteral("\r\n")).toUtf8() << true;
        QTest::newRow("lf only") << kClear.join(QStringLiteral("\n")).toUtf8() << false;
        QTest::newRow("trailing break") << (kClear.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()
                                        << false;
        QTest::newRow("foreign line") << QByteArray("interface ipv4 show interfaces") << false;
        QTest::newRow("double blank") << QByteArray(
                                             "interface  ipv4 delete route prefix=0.0.0.0/1 "
                                             "interface=NorvaneTunnel store=active")
                                      << false;
    }

    void scriptFormIsChecked() {
        QFETCH(QByteArray, text);
        QFETCH(bool, accepted);
        const QString path = QDir(m_sim->folder()).filePath(QStringLiteral("netsh-script.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        // The result is not looked at: there is no adapter, so even an accepted script fails line
        // by line. Only the violation record tells a wrong form from a failed command.
        run("netsh", {"-f", path});
        QCOMPARE(m_sim->violations().isEmpty(), accepted);
    }

    // Each row gets exactly one thing wrong, so the single violation expected below can only come
    // from that.
    void coreStartIsChecked_data() {
        QTest::addColumn<QString>("pinnedTo");
        QTest::addColumn<QString>("inbound");
        QTest::addColumn<bool>("wrongFolder");
        QTest::addColumn<bool>("wrongAsset");
        QTest::newRow("not pinned to the default interface") << "Wi-Fi"
                                                             << "tun" << false << false;
        QTest::newRow("first inbound not tun") << "Ethernet"
                                               << "socks" << false << false;
        QTest::newRow("working folder") << "Ethernet"
                                        << "tun" << true << false;
        QTest::newRow("asset variable") << "Ethernet"
                                        << "tun" << false << true;
    }

    void coreStartIsChecked() {
        QFETCH(QString, pinnedTo);
        QFETCH(QString, inbound);
        QFETCH(bool, wrongFolder);
        QFETCH(bool, wrongAsset);
        QProcess *core = startCore(writeConfig(pinnedTo, inbound), wrongFolder ? m_sim->folder() : Winsim::binDirectory(),
                                   wrongAsset ? m_sim->folder() : Winsim::binDirectory());
        // The core must end by itself. Exit code 23 and an empty list of cores show that it gave
        // up before it was registered as running.
        QVERIFY(core->waitForFinished(10000));
        QCOMPARE(core->exitCode(), 23);
        QCOMPARE(m_sim->violations().size(), 1);
        QCOMPARE(m_sim->violations().first().tool, QStringLiteral("xray"));
        QVERIFY(m_sim->cores().isEmpty());
    }

    void deadCoreIsPruned() {
        QProcess *core = connectTunnel();
        QVERIFY(m_sim->halfRoutesPresent());
        // Counted while the core is alive, for comparison after its death.
        const int before = m_sim->devices().size();
        ::kill(static_cast<pid_t>(core->processId()), SIGKILL);
        // SIGKILL gives the core no chance to tidy up. Waiting also collects the ended process,
        // which would otherwise keep its identifier as a zombie.
        core->waitForFinished();
        // Any tool run (or query) removes what the dead core owned.
        QVERIFY(!parseInterfaceIndexes(run("netsh", {"interface", "ipv4", "show", "interfaces"}).output)
                     .contains("NorvaneTunnel"));
        QVERIFY(!hasHalfRoutes(run("route", {"print", "-4"}).output));
        // Both IPv6 halves are gone; the one route left does not belong to the tunnel.
        QVERIFY(m_sim->routes6().size() == 1);
        QVERIFY(m_sim->cores().isEmpty());
        // The device entry outlives the core: the number of devices is unchanged, but the entry is
        // marked as not present.
        QCOMPARE(m_sim->devices().size(), before);
        QVERIFY(!m_sim->devices().first().present);
        QCOMPARE(m_sim->violations(), {});
    }

    // Takes the conditions for an answer away one at a time and gives them back. Each probe has
    // its own identifier, and where silence is expected the wait is cut to 400 ms to keep the test
    // short.
    void probeAnsweredOnlyWhileUp() {
        QProcess *core = startCore(writeConfig(QStringLiteral("Ethernet")));
        QTRY_VERIFY_WITH_TIMEOUT(adapterIndex().has_value(), 10000);
        QCOMPARE(probe(1, 400), std::nullopt);  // adapter without routes
        runScript(kClear + kConfigure);
        QCOMPARE(probe(2), std::make_optional<quint16>(2));
        m_sim->loseNetwork();
        QCOMPARE(probe(3, 400), std::nullopt);  // nothing reaches the server
        m_sim->restoreNetwork();
        // Answered without running the script again, so the tunnel's routes survived the loss of
        // the network.
        QCOMPARE(probe(4), std::make_optional<quint16>(4));
        runScript(kClear);
        QCOMPARE(probe(5, 400), std::nullopt);
        runScript(kConfigure);
        QCOMPARE(probe(6), std::make_optional<quint16>(6));
        core->kill();
        core->waitForFinished();
        QCOMPARE(probe(7, 400), std::nullopt);
        QCOMPARE(m_sim->violations(), {});
    }

    // The mode is stored as a plain int and cast back in the test. For the silent row "sameId" has
    // no meaning and is not checked.
    void probeFaults_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("sameId");
        QTest::newRow("silent") << int(winsim::ProbeMode::Silent) << false << false;
        QTest::newRow("wrong id") << int(winsim::ProbeMode::WrongId) << true << false;
        QTest::newRow("late") << int(winsim::ProbeMode::Late) << true << true;
    }

    void probeFaults() {
        QFETCH(int, mode);
        QFETCH(bool, answered);
        QFETCH(bool, sameId);
        connectTunnel();
        // Without this wait the probe could be lost before anyone listens, and the silent row
        // would pass for the wrong reason.
        QTRY_VERIFY_WITH_TIMEOUT(responderBound(), 10000);
        m_sim->setProbeMode(winsim::ProbeMode(mode), 300);
        // Waits 3000 ms, twice the default, so that the late answer still counts as an answer.
        const auto id = probe(0x4242, 3000);
        QCOMPARE(id.has_value(), answered);
        if (answered)
            QCOMPARE(*id == 0x4242, sameId);
        // The probe is counted even when no answer came, so silence was the responder's doing and
        // not a lost packet.
        QCOMPARE(m_sim->probeStats().received, 1);
    }

    // Goes through the ways a core can end or fail to come up, one core after another in the same
    // simulation. Each setting has to be used up or reset before the next core starts.
    void coreFaults() {
        m_sim->setCoreExitBeforeAdapter(3, 1);
        QProcess *first = startCore(writeConfig(QStringLiteral("Ethernet")));
        QVERIFY(first->waitForFinished(10000));
        QCOMPARE(first->exitCode(), 3);
        QVERIFY(!m_sim->adapter());

        m_sim->setAdapterNeverAppears(true);
        QProcess *second = startCore(writeConfig(QStringLiteral("Ethernet")));
        QByteArray said;
        // readAll() empties the buffer on every poll, so the pieces are collected in "said". The
        // message may arrive split over two reads.
        QTRY_VERIFY_WITH_TIMEOUT((said += second->readAll()).contains("tun: adapter withheld"), 10000);
        QVERIFY(!m_sim->adapter());
        // The core without an adapter is still running and would go on beside the next one. The
        // setting is taken back too, or connectTunnel could never succeed.
        m_sim->killAllCores();
        m_sim->setAdapterNeverAppears(false);

        m_sim->setCoreExitWhileConnected(7, 0, 1);
        QProcess *third = connectTunnel();
        QVERIFY(third->waitForFinished(10000));
        QCOMPARE(third->exitCode(), 7);
        QTRY_VERIFY_WITH_TIMEOUT(!m_sim->adapter(), 10000);

        // The fault was used up: the core answers a probe, and a second one
        // sent after that answer, so it went through a whole step while
        // carrying traffic (where the fault would have ended it).
        QProcess *fourth = connectTunnel();
        QTRY_VERIFY_WITH_TIMEOUT(responderBound(), 10000);
        QCOMPARE(probe(0x0101), std::optional<quint16>(0x0101));
        QCOMPARE(probe(0x0202), std::optional<quint16>(0x0202));
        QCOMPARE(fourth->state(), QProcess::Running);
        // Ends one particular core, chosen by its process identifier, with the given exit code.
        m_sim->requestCoreExit(fourth->processId(), 9);
        QVERIFY(fourth->waitForFinished(10000));
        QCOMPARE(fourth->exitCode(), 9);

        // Killed right after a set-up script; a clearing script leaves it.
        m_sim->setCoreEndsWithSetUpScript(true);
        QProcess *fifth = startCore(writeConfig(QStringLiteral("Ethernet")));
        QTRY_VERIFY_WITH_TIMEOUT(adapterIndex().has_value(), 10000);
        runScript(kClear);
        QCOMPARE(fifth->state(), QProcess::Running);
        runScript(kClear + kConfigure);
        QVERIFY(fifth->waitForFinished(10000));
        // The script had set the routes, but they went with the core's adapter, so the driver
        // would find neither.
        QVERIFY(!hasHalfRoutes(run("route", {"print", "-4"}).output));
        QVERIFY(!adapterIndex().has_value());
        QCOMPARE(m_sim->violations(), {});
    }

    void commandFaults() {
        connectTunnel();
        // Naming "print" is enough to match the longer command line "print -4". The fault is used
        // up by the first run, which returns 5, and the second run works again.
        m_sim->addCommandFault({Tool::Route, {"print"}, CommandFault::Mode::Fail, 5, "route failed", 1});
        QCOMPARE(run("route", {"print", "-4"}).exitCode, 5);
        QCOMPARE(run("route", {"print", "-4"}).exitCode, 0);

        m_sim->addCommandFault({Tool::Tasklist, {}, CommandFault::Mode::Hang, 1, {}, -1});
        // The hanging tool is killed after 500 ms, and run() reports that as -1.
        QCOMPARE(run("tasklist", kTasklist, 500).exitCode, -1);
        m_sim->clearCommandFaults();

        // A failing script line fails only that line.
        runScript(kClear);
        m_sim->addCommandFault({Tool::Netsh, kConfigure[7].split(' '), CommandFault::Mode::Fail, 1, "denied", -1});
        QCOMPARE(runScript(kConfigure).exitCode, 1);
        QVERIFY(!m_sim->halfRoutesPresent());
        QCOMPARE(m_sim->halfRoutes().size(), 3);
        m_sim->clearCommandFaults();

        runScript(kClear);
        // The script now reports success and changes nothing. Clearing beforehand is what makes
        // the empty route list meaningful.
        m_sim->setScriptHasNoEffect(true);
        QCOMPARE(runScript(kConfigure).exitCode, 0);
        QVERIFY(m_sim->halfRoutes().isEmpty());
        m_sim->setScriptHasNoEffect(false);

        // Here too the commands claim success, in a script as well as singly, while the half
        // routes do not appear. A driver can notice this only by reading the route table.
        m_sim->setHalfRoutesMissing(true);
        QCOMPARE(runScript(kConfigure).exitCode, 0);
        QVERIFY(!hasHalfRoutes(run("route", {"print", "-4"}).output));
        QCOMPARE(run("netsh", kConfigure[6].split(' ')).output.trimmed(), QStringLiteral("Ok."));
        QVERIFY(!m_sim->halfRoutesPresent());
        QCOMPARE(m_sim->violations(), {});
    }

    // Adds a second network and moves the default route to it. The metric found is 35, though
    // Ethernet's was 25 and the lower one would win, so the old route is really gone and not just
    // outranked.
    void defaultRouteMoves() {
        m_sim->addInterface(QStringLiteral("Wi-Fi"), QStringLiteral("198.51.100.20"), 24, QStringLiteral("198.51.100.1"));
        m_sim->moveDefaultRoute(QStringLiteral("Wi-Fi"), 35);
        const auto route = parseDefaultRoute(run("route", {"print", "-4", "0.0.0.0"}).output, {"10.233.233.2"});
        QCOMPARE(route, std::make_optional(std::make_pair(std::string("198.51.100.20"), 35)));
        QCOMPARE(m_sim->defaultRouteInterface(), std::make_optional(QStringLiteral("Wi-Fi")));
        m_sim->loseNetwork();
        QCOMPARE(parseDefaultRoute(run("route", {"print", "-4", "0.0.0.0"}).output, {}), std::nullopt);
        m_sim->restoreNetwork();
        // The route comes back where it was before the loss, on Wi-Fi and not on the original
        // Ethernet.
        QCOMPARE(m_sim->defaultRouteInterface(), std::make_optional(QStringLiteral("Wi-Fi")));
    }

    // Covers what an earlier run may leave behind: device entries, an adapter without a process,
    // and a core that still runs. Each is cleaned up the way the driver would do it before the
    // next is set up.
    void leftovers() {
        const QStringList ids = m_sim->addLeftoverDevices();
        const QString devices = run("pnputil", {"/enum-devices", "/disconnected", "/class", "Net"}).output;
        QCOMPARE(leftoverXrayAdapters(devices), ids);
        QCOMPARE(run("pnputil", {"/remove-device", ids[0]}).exitCode, 0);
        QCOMPARE(leftoverXrayAdapters(run("pnputil", {"/enum-devices", "/disconnected", "/class", "Net"}).output),
                 QStringList{ids[1]});
        QVERIFY(run("pnputil", {"/remove-device", ids[0]}).exitCode != 0);
        // Three devices remain, although the listing above yields only one Xray leftover. The
        // others must not be mistaken for ours.
        QCOMPARE(m_sim->devices().size(), 3);

        m_sim->addAbandonedAdapter();
        // Adapter and half routes are there while no core process is listed, so the absence of the
        // process alone does not mean a clean system.
        QVERIFY(adapterIndex().has_value());
        QVERIFY(hasHalfRoutes(run("route", {"print", "-4"}).output));
        QVERIFY(!listsXrayProcess(run("tasklist", kTasklist).output));
        runScript(kClear);
        QVERIFY(!hasHalfRoutes(run("route", {"print", "-4"}).output));
        m_sim->removeAbandonedAdapter();
        QVERIFY(!adapterIndex().has_value());

        const qint64 pid = m_sim->startLeftoverCore();
        QVERIFY(listsXrayProcess(run("tasklist", kTasklist).output));
        QVERIFY(hasHalfRoutes(run("route", {"print", "-4"}).output));
        // The stop command of this installation's core, with the path quoted as PowerShell reads it.
        const QString path = QDir(Winsim::binDirectory()).filePath(QStringLiteral("xray.exe"));
        // The quote is already doubled here, so the command is well formed. It names a program
        // that no core was started from, and must therefore succeed without ending anything.
        const QString other = QDir(m_sim->folder()).filePath(QStringLiteral("it''s\\xray.exe"));
        // Inserts the path as it is, so the caller has to double the quote characters first.
        const auto stop = [](const QString &literal) {
            return QStringList{"-NoProfile", "-NonInteractive", "-Command",
                               "Get-Process -Name xray -ErrorAction SilentlyContinue | Where-Object { $_.Path -eq '" +
                                   literal + "' } | Stop-Process -Force"};
        };
        QCOMPARE(run("powershell", stop(other)).exitCode, 0);
        QCOMPARE(m_sim->cores().size(), 1);
        QCOMPARE(run("powershell", stop(path)).exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!adapterIndex().has_value(), 10000);
        QVERIFY(m_sim->cores().isEmpty());
        Q_UNUSED(pid);

        // An installation folder with quote characters: each doubled in the literal.
        const QString folder = Winsim::createToolFolder(
            QDir(m_sim->folder()).filePath(QString::fromUtf8("it's \u2018quoted\u2019")), {"xray.exe"});
        const QString quoted = QDir(folder).filePath(QStringLiteral("xray.exe"));
        m_sim->startLeftoverCore(quoted);
        QString literal = quoted;
        // Doubles the three kinds of quote one after another. Each replacement inserts only its
        // own character, so the later ones don't touch the earlier results: it's becomes it''s.
        literal.replace(QLatin1Char('\''), QStringLiteral("''"))
            .replace(QChar(0x2018), QString(2, QChar(0x2018)))
            .replace(QChar(0x2019), QString(2, QChar(0x2019)));
        // The path of the other installation must leave this core running; only its own path ends
        // it.
        QCOMPARE(run("powershell", stop(path)).exitCode, 0);
        QCOMPARE(m_sim->cores().size(), 1);
        QCOMPARE(run("powershell", stop(literal)).exitCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->cores().isEmpty(), 10000);
        QCOMPARE(m_sim->violations(), {});
    }

    // Builds a tool folder with netsh and route only. Starting pnputil fails at once and leaves no
    // record, while netsh from the same folder works and is recorded as the only command.
    void toolFolderWithoutATool() {
        const QString folder =
            Winsim::createToolFolder(QDir(m_sim->folder()).filePath(QStringLiteral("tools")), {"netsh", "route"});
        QProcess p;
        p.setProcessEnvironment(m_sim->environment(folder, true));
        p.start(QStringLiteral("pnputil"), {"/enum-devices", "/disconnected", "/class", "Net"});
        QVERIFY(!p.waitForStarted());
        QCOMPARE(p.error(), QProcess::FailedToStart);
        QVERIFY(m_sim->commands().isEmpty());
        QProcess netsh;
        netsh.setProcessEnvironment(m_sim->environment(folder, true));
        netsh.start(QDir(folder).filePath(QStringLiteral("netsh")), {"interface", "ipv4", "show", "interfaces"});
        QVERIFY(netsh.waitForFinished(10000));
        QCOMPARE(netsh.exitCode(), 0);
        QVERIFY(parseInterfaceIndexes(QString::fromLocal8Bit(netsh.readAll())).contains("Ethernet"));
        QCOMPARE(m_sim->commands().size(), 1);
    }

    // The core watches its state file and ends with code 1 once that is gone, so a core can't
    // outlive its simulation for long.
    void coreEndsWithItsState() {
        QProcess *core = startCore(writeConfig(QStringLiteral("Ethernet")));
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->adapter().has_value(), 10000);
        QVERIFY(QFile::remove(m_sim->statePath()));
        QVERIFY(core->waitForFinished(10000));
        QCOMPARE(core->exitCode(), 1);
    }

    void corePipesHeldAfterExit() {
        m_sim->setCorePipesHeldAfterExit(1500);
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        const QString config = writeConfig(QStringLiteral("Ethernet"));
        const QByteArray bin = QFile::encodeName(Winsim::binDirectory());
        const QByteArray program = bin + "/xray.exe", configPath = QFile::encodeName(config);
        const QByteArray state = QFile::encodeName(m_sim->statePath());
        // Forks directly instead of using QProcess, because the test has to watch the pipe and the
        // process separately. All paths were encoded beforehand, so the child only passes on
        // finished strings.
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            // The codes 126 and 127 mark a failed folder change and a failed program start. Either
            // would show below as a normal exit instead of an end by signal.
            if (::chdir(bin.constData()) != 0)
                ::_exit(126);
            ::setenv("XRAY_LOCATION_ASSET", bin.constData(), 1);
            ::setenv("WINSIM_STATE", state.constData(), 1);
            ::execl(program.constData(), program.constData(), "run", "-c", configPath.constData(), nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        // The parent has just closed its own writing end. If it kept it open, the read below could
        // never report the end of the output.
        QTRY_VERIFY_WITH_TIMEOUT(m_sim->adapter().has_value(), 10000);
        ::kill(pid, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY(WIFSIGNALED(status));
        // The pipe stays open after the core ended, then closes.
        const auto endOfOutput = [&](int waitMs) {
            // Polls in steps of 50 ms until the time is up. A read of zero bytes means that every
            // writing end is closed; anything the core printed is read and thrown away.
            QElapsedTimer timer;
            timer.start();
            char buffer[256];
            while (timer.elapsed() < waitMs) {
                pollfd p{fds[0], POLLIN, 0};
                if (::poll(&p, 1, 50) > 0 && ::read(fds[0], buffer, sizeof buffer) == 0)
                    return true;
            }
            return false;
        };
        // Still open after 300 ms, well within the 1500 requested above, although the process has
        // already been waited for.
        QVERIFY(!endOfOutput(300));
        QVERIFY(endOfOutput(10000));
        ::close(fds[0]);
        QVERIFY(m_sim->cores().isEmpty());
    }

    // Checks the lookups that answer from the simulated state rather than from the real machine:
    // host names, named interfaces and whether an address can be bound.
    void lookupsFromState() {
        m_sim->setHost(QStringLiteral("vpn.example.test"), QStringLiteral("203.0.113.10"));
        QCOMPARE(m_sim->ipv4Of(QStringLiteral("vpn.example.test")), std::make_optional(QStringLiteral("203.0.113.10")));
        QCOMPARE(m_sim->ipv4Of(QStringLiteral("unknown.example.test")), std::nullopt);
        const auto named = m_sim->namedInterfaces();
        QCOMPARE(named.size(), 1);
        QCOMPARE(named.first().first, QStringLiteral("Ethernet"));
        QVERIFY(named.first().second.contains(QStringLiteral("192.0.2.10")));
        // The tunnel's address belongs to no interface yet. It can be bound only once the adapter
        // is up and the set-up script has given it that address.
        QVERIFY(!m_sim->canBind(QStringLiteral("10.233.233.2")));
        connectTunnel();
        QVERIFY(m_sim->canBind(QStringLiteral("10.233.233.2")));
    }
};

NORVANE_TEST_GUILESS_MAIN(TestWinsim)

}  // namespace tst_winsim
#include "tst_winsim.moc"
