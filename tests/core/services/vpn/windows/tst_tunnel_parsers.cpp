/*
 * Checks the parsers and command builders behind the Windows tunnel on fixed text, so no system
 * tool has to run. Constant samples of tool output feed the parsers, whose results are compared
 * with the indexes, routes and device ids written in those samples. Later slots pin the exact text
 * of the netsh script and the PowerShell command, and the bytes of a DNS query. Slots with a
 * matching _data function run once per row, reading the columns through QFETCH. The slots share
 * just the constant samples, so their order does not matter.
 */
#include "core/services/vpn/windows/command_runner.h"
#include "core/services/vpn/windows/dns_tunnel_probe.h"
#include "core/services/vpn/windows/output_parsers.h"
#include "core/services/vpn/windows/windows_tunnel_adapter.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_tunnel_parsers {

namespace {

// The interfaceIndexes slot depends on these rows. The loopback MTU, 4294967295, does not fit a
// signed 32-bit integer, two names contain blanks, and the Wi-Fi row is disconnected.
const char* kInterfaces =
    "\r\n"
    "Idx     Met         MTU          State                Name\r\n"
    "---  ----------  ----------  ------------  ---------------------------\r\n"
    "  1          75  4294967295  connected     Loopback Pseudo-Interface 1\r\n"
    " 12          25        1500  connected     Ethernet 2\r\n"
    " 17          35        1500  disconnected  Wi-Fi\r\n"
    " 41           1        1500  connected     NorvaneTunnel\r\n"
    "\r\n";

// Holds three active default routes with metrics 35, 25 and 1, the last on the tunnel's address,
// and both half routes on that address. The persistent section repeats a default route in four
// columns, with a word in place of the metric.
const char* kRoutePrint =
    "===========================================================================\r\n"
    "Interface List\r\n"
    " 12...00 15 5d 01 02 03 ......Intel(R) Ethernet Connection\r\n"
    " 41...........................NorvaneTunnel\r\n"
    "  1...........................Software Loopback Interface 1\r\n"
    "===========================================================================\r\n"
    "\r\n"
    "IPv4 Route Table\r\n"
    "===========================================================================\r\n"
    "Active Routes:\r\n"
    "Network Destination        Netmask          Gateway       Interface  Metric\r\n"
    "          0.0.0.0          0.0.0.0      192.0.2.1       192.0.2.10     35\r\n"
    "          0.0.0.0          0.0.0.0    198.51.100.1    198.51.100.20     25\r\n"
    "          0.0.0.0          0.0.0.0         On-link      10.233.233.2      1\r\n"
    "          0.0.0.0        128.0.0.0         On-link      10.233.233.2      2\r\n"
    "        127.0.0.0        255.0.0.0         On-link         127.0.0.1    331\r\n"
    "        128.0.0.0        128.0.0.0         On-link      10.233.233.2      2\r\n"
    "===========================================================================\r\n"
    "Persistent Routes:\r\n"
    "  Network Address          Netmask  Gateway Address  Metric\r\n"
    "          0.0.0.0          0.0.0.0      192.0.2.254  Default\r\n"
    "===========================================================================\r\n";

// Four device blocks, of which the first and last are expected as leftovers. The second has
// another description and the third is a PCI device, though its description ends in the same
// words. The separator before the third block contains blanks, the last description has trailing
// blanks, and no empty line closes the last block.
const char* kPnputil =
    "Microsoft PnP Utility\r\n"
    "\r\n"
    "Instance ID:                SWD\\Wintun\\{6B6A2C3E-1F2D-4E5A-9B8C-7D6E5F4A3B21}\r\n"
    "Device Description:         Xray Tunnel\r\n"
    "Class Name:                 Net\r\n"
    "Status:                     Disconnected\r\n"
    "\r\n"
    "Instance ID:                SWD\\WINTUN\\{0A0B0C0D-1111-2222-3333-444455556666}\r\n"
    "Device Description:         WireGuard Tunnel\r\n"
    "Status:                     Disconnected\r\n"
    "   \r\n"
    "Instance ID:                PCI\\VEN_8086&DEV_15F3\\3&11583659&0&E0\r\n"
    "Device Description:         Intel(R) Ethernet Controller Xray Tunnel\r\n"
    "\r\n"
    "Instance ID:                SWD\\Wintun\\{ABCDEF01-2345-6789-ABCD-EF0123456789}\r\n"
    "Device Description:         Xray Tunnel  \r\n"
    "Status:                     Disconnected\r\n";

}  // namespace

class TstTunnelParsers : public QObject {
    Q_OBJECT
private slots:
    void interfaceIndexes() {
        const auto indexes = parseInterfaceIndexes(QString::fromLatin1(kInterfaces));
        QCOMPARE(indexes.value(QStringLiteral("NorvaneTunnel")), 41);
        QCOMPARE(indexes.value(QStringLiteral("Ethernet 2")), 12);
        QCOMPARE(indexes.value(QStringLiteral("Loopback Pseudo-Interface 1")), 1);
        // Four entries for four rows: the heading and dashes add nothing, and the disconnected
        // Wi-Fi still counts.
        QCOMPARE(indexes.size(), 4);
        // When a name occurs twice the later row wins, here 9 over 5. The text also shows that
        // bare LF line ends are accepted.
        QCOMPARE(parseInterfaceIndexes(QStringLiteral(" 5 1 1500 connected A\n 9 1 1500 connected A\n")).value("A"), 9);
        // An error message in place of the table gives an empty map.
        QVERIFY(parseInterfaceIndexes(QStringLiteral("The following command was not found: x.")).isEmpty());
    }

    void defaultRoute_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("excluded");
        QTest::addColumn<QString>("address");  // empty: none
        QTest::addColumn<int>("metric");
        // The placeholders are the gateway, the interface address and the metric.
        const QString row = QStringLiteral("          0.0.0.0          0.0.0.0      %1       %2     %3\r\n");
        // The tunnel's metric 1 would win, but its address is excluded. Of the remaining 35 and
        // 25, the lower one is taken.
        QTest::newRow("lowest metric wins")
            << QString::fromLatin1(kRoutePrint) << QStringList{"10.233.233.2"} << "198.51.100.20" << 25;
        QTest::newRow("tunnel route taken when not excluded")
            << QString::fromLatin1(kRoutePrint) << QStringList{} << "10.233.233.2" << 1;
        // Both rows have metric 25, so a later row must be strictly lower to replace an earlier
        // one.
        QTest::newRow("equal metrics: first wins")
            << row.arg("192.0.2.1", "192.0.2.10", "25") + row.arg("192.0.2.1", "192.0.2.11", "25") << QStringList{}
            << "192.0.2.10" << 25;
        // The sole candidate is excluded, so no route is expected. The metric column is not
        // compared in such rows.
        QTest::newRow("only the tunnel") << row.arg("On-link", "10.233.233.2", "1") << QStringList{"10.233.233.2"} << ""
                                         << 0;
        QTest::newRow("persistent rows only")
            << QStringLiteral("          0.0.0.0          0.0.0.0      192.0.2.254  Default\r\n") << QStringList{} << ""
            << 0;
        QTest::newRow("empty") << QString() << QStringList{} << "" << 0;
    }

    void defaultRoute() {
        QFETCH(QString, output);
        QFETCH(QStringList, excluded);
        QFETCH(QString, address);
        QFETCH(int, metric);
        const auto route = parseDefaultRoute(output, QSet<QString>(excluded.begin(), excluded.end()));
        if (address.isEmpty()) {
            QVERIFY(!route);
        } else {
            // QVERIFY leaves the slot on failure, so the dereferences below are reached only with
            // a route present.
            QVERIFY(route);
            QCOMPARE(route->interfaceAddress, address);
            QCOMPARE(route->metric, metric);
        }
    }

    void halfRoutes_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("any");  // hasAnyHalfRoute
        const QString row = QStringLiteral("        %1        128.0.0.0         On-link      %2      1\r\n");
        QTest::newRow("both on the tunnel") << QString::fromLatin1(kRoutePrint) << true << true;
        QTest::newRow("only one") << row.arg("0.0.0.0", "10.233.233.2") << false << true;
        QTest::newRow("only the other") << row.arg("128.0.0.0", "10.233.233.2") << false << true;
        QTest::newRow("one elsewhere") << row.arg("0.0.0.0", "10.233.233.2") + row.arg("128.0.0.0", "192.0.2.10")
                                       << false << true;
        // Both halves exist and are on-link, yet both checks must say no: the interface address
        // decides, not the mere presence of the routes.
        QTest::newRow("both elsewhere") << row.arg("0.0.0.0", "192.0.2.10") + row.arg("128.0.0.0", "192.0.2.10")
                                        << false << false;
        QTest::newRow("LF only")
            << QString(row.arg("0.0.0.0", "10.233.233.2") + row.arg("128.0.0.0", "10.233.233.2")).remove('\r') << true
            << true;
        QTest::newRow("no output") << QString() << false << false;
    }

    void halfRoutes() {
        QFETCH(QString, output);
        QFETCH(bool, expected);
        QFETCH(bool, any);
        QCOMPARE(hasHalfRoutes(output), expected);
        QCOMPARE(hasAnyHalfRoute(output), any);
    }

    void leftoverAdapters() {
        // The ids come back in output order with their spelling unchanged.
        QCOMPARE(leftoverXrayAdapters(QString::fromLatin1(kPnputil)),
                 (QStringList{"SWD\\Wintun\\{6B6A2C3E-1F2D-4E5A-9B8C-7D6E5F4A3B21}",
                              "SWD\\Wintun\\{ABCDEF01-2345-6789-ABCD-EF0123456789}"}));
        QVERIFY(leftoverXrayAdapters(QStringLiteral("No devices were found on the system.")).isEmpty());
    }

    void xrayProcess_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("expected");
        QTest::newRow("row") << R"("xray.exe","4312","Console","1","24,112 K")" << true;
        QTest::newRow("upper case") << "\"XRAY.EXE\",\"4312\",\"Console\",\"1\",\"24,112 K\"\r\n" << true;
        QTest::newRow("none") << "INFO: No tasks are running which match the specified criteria.\r\n" << false;
        // The whole image name must match; beginning with xray.exe is not enough.
        QTest::newRow("other image") << R"("xray.exe.bak","1","Console","1","1 K")" << false;
    }

    void xrayProcess() {
        QFETCH(QString, output);
        QFETCH(bool, expected);
        QCOMPARE(listsXrayProcess(output), expected);
    }

    void interfaceName() {
        const QList<NamedInterface> interfaces{{"Ethernet 2", {"192.0.2.10", "2001:db8::10"}}, {"Wi-Fi", {"192.0.2.10"}}};
        QCOMPARE(interfaceNameFor("192.0.2.10", interfaces), std::optional<QString>("Ethernet 2"));
        QCOMPARE(interfaceNameFor("2001:db8::10", interfaces), std::optional<QString>("Ethernet 2"));
        QCOMPARE(interfaceNameFor("198.51.100.1", interfaces), std::nullopt);
    }

    void processCommandValue() {
        const ProcessCommand a{"netsh", {"-f", "x y"}};
        const ProcessCommand b{"netsh", {"-f", "x y"}};
        const ProcessCommand c{"netsh", {"x y", "-f"}};
        QCOMPARE(a, b);
        // Equal commands must hash alike, or hashed containers would miss them.
        QCOMPARE(qHash(a), qHash(b));
        QVERIFY(a != c);
        // Arguments are joined with blanks and not quoted, so this text cannot be split back into
        // the original arguments.
        QCOMPARE(a.toString(), QStringLiteral("netsh -f x y"));
    }

    void adapterScript() {
        using namespace WindowsTunnelAdapter;
        // Clearing comes before configuring; in the reverse order the script would delete the
        // routes it had just added.
        const QString text = script(clear() + configure());
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 15);
        // The lines omit the word netsh because netsh itself reads them through -f.
        for (const QString& line : lines) QVERIFY2(line.startsWith(QStringLiteral("interface ")), qPrintable(line));
        QVERIFY(!text.endsWith('\n'));
        QCOMPARE(lines[0],
                 QStringLiteral("interface ipv4 delete route prefix=0.0.0.0/1 interface=NorvaneTunnel store=active"));
        QCOMPARE(lines[4],
                 QStringLiteral(
                     "interface ipv6 delete address interface=NorvaneTunnel address=fdfe:dcba:9876::2 store=active"));
        QCOMPARE(lines[9], QStringLiteral("interface ipv4 set dnsservers name=NorvaneTunnel source=static address=8.8.8.8 "
                                          "register=none validate=no"));
        // The set command before this replaces the server list, so the second server has to be
        // added after it, at index 2.
        QCOMPARE(lines[10],
                 QStringLiteral("interface ipv4 add dnsservers name=NorvaneTunnel address=1.1.1.1 index=2 validate=no"));
        QCOMPARE(lines[11],
                 QStringLiteral("interface ipv4 add route prefix=0.0.0.0/1 interface=NorvaneTunnel nexthop=0.0.0.0 "
                                "metric=1 store=active"));
        QCOMPARE(
            lines[14],
            QStringLiteral("interface ipv6 add route prefix=8000::/1 interface=NorvaneTunnel metric=1 store=active"));
        QCOMPARE(netshScript("C:\\d\\netsh-script.txt"), (ProcessCommand{"netsh", {"-f", "C:\\d\\netsh-script.txt"}}));
    }

    void powerShellPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << "C:\\Program Files\\Norvane\\xray.exe"
                               << "C:\\Program Files\\Norvane\\xray.exe";
        QTest::newRow("apostrophe") << "C:\\O'Brien\\xray.exe"
                                    << "C:\\O''Brien\\xray.exe";
        QTest::newRow("typographic quotes")
            << QString::fromUtf8("C:\\a\u2018b\u2019c\u201Ad\u201Be\\xray.exe")
            << QString::fromUtf8("C:\\a\u2018\u2018b\u2019\u2019c\u201A\u201Ad\u201B\u201Be\\xray.exe");
        QTest::newRow("ending quote") << "C:\\x'"
                                      << "C:\\x''";
    }

    void powerShellPath() {
        QFETCH(QString, path);
        QFETCH(QString, quoted);
        const ProcessCommand command = WindowsTunnelAdapter::stopLeftoverXray(path);
        QCOMPARE(command.executable, QStringLiteral("powershell"));
        QCOMPARE(command.arguments.mid(0, 3), (QStringList{"-NoProfile", "-NonInteractive", "-Command"}));
        // The whole pipeline is a single argument after -Command. Its path comparison limits the
        // stop to xray processes started from the given file.
        QCOMPARE(command.arguments.size(), 4);
        QCOMPARE(command.arguments[3],
                 QStringLiteral("Get-Process -Name xray -ErrorAction SilentlyContinue | Where-Object { $_.Path -eq '") +
                     quoted + QStringLiteral("' } | Stop-Process -Force"));
    }

    void dnsQuery() {
        const QByteArray query = DnsTunnelProbe::dnsQuery(0x1234, QStringLiteral("www.example.com"));
        QCOMPARE(query.left(12), QByteArray::fromHex("123401000001000000000000"));
        // Each label is preceded by its length: 3 before www and 7 before example.
        QCOMPARE(query.mid(12, 5), QByteArray("\x03www\x07", 5));
        QCOMPARE(query.right(5), QByteArray::fromHex("0000010001"));
        // A 12-byte header, then a 17-byte name (1+3, 1+7, 1+3 and the closing zero), then two
        // bytes each for type and class: 33 in all.
        QCOMPARE(query.size(), 12 + 17 + 4);
        // Only the two id bytes are needed for a match. A single byte is too short, and 1235
        // differs from the id in its second byte.
        QVERIFY(DnsTunnelProbe::isAnswer(QByteArray::fromHex("1234"), 0x1234));
        QVERIFY(!DnsTunnelProbe::isAnswer(QByteArray::fromHex("12"), 0x1234));
        QVERIFY(!DnsTunnelProbe::isAnswer(QByteArray::fromHex("1235ffff"), 0x1234));
    }
};

NORVANE_TEST_GUILESS_MAIN(TstTunnelParsers)

}  // namespace tst_tunnel_parsers
#include "tst_tunnel_parsers.moc"
