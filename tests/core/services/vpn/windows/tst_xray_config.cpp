/*
 * Checks how a connection's outbound settings become a Windows Xray configuration. Test rows feed
 * settings through WindowsXrayConfig::fromConnection, which either yields a value or throws
 * InvalidTunnelConfigException. The accepted value is then asked for its JSON, its server
 * endpoints, the host names to look up, and a rendered copy built from a look-up map and an
 * interface name. Inputs and expected texts come from kSample by index, so a change in the order
 * of that table shifts what the rows here mean.
 */
#include "core/services/vpn/connection_exceptions.h"
#include "core/services/vpn/windows/windows_xray_config.h"

#include "xray_config_samples.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_xray_config {

using Json = nlohmann::ordered_json;

namespace {

// Stores the configuration as a JSON string under "config", not as a nested object, so
// fromConnection has to parse it itself. Whatever is wrong inside the text therefore shows up
// there and not while the settings are built.
ConfigWithOutbound wrapped(const std::string& text) {
    ConfigWithOutbound config;
    config.outboundSettings = Json{{"config", text}};
    return config;
}

// Spliced into the expected texts of rendering_data at the place where the tun inbound has to
// appear.
const char* kTun = kSample[0];

}  // namespace

class TstXrayConfig : public QObject {
    Q_OBJECT
private slots:
    // An empty error marks a row that must be accepted, and only then is the outbounds column
    // compared. In the other rows outbounds stays empty and is not looked at.
    void reading_data() {
        QTest::addColumn<QString>("settings");   // the outbound settings as JSON
        QTest::addColumn<QString>("error");      // empty: accepted
        QTest::addColumn<QString>("outbounds");  // the outbounds read
        QTest::newRow("text with data object") << kSample[1] << "" << kSample[2];
        QTest::newRow("object itself") << kSample[3] << "" << kSample[4];
        QTest::newRow("config holds an object") << kSample[5] << ""
                                                << "[1]";
        // The expected text stops after the colon because the parser's own detail follows it;
        // reading() therefore compares a prefix.
        QTest::newRow("not JSON") << kSample[6] << "InvalidTunnelConfigException: the configuration is not JSON: "
                                  << "";
        QTest::newRow("a list") << kSample[7] << "InvalidTunnelConfigException: the configuration is not a JSON object"
                                << "";
        QTest::newRow("no outbounds") << kSample[8] << "InvalidTunnelConfigException: the configuration has no outbounds"
                                      << "";
        QTest::newRow("empty outbounds") << kSample[9]
                                         << "InvalidTunnelConfigException: the configuration has no outbounds"
                                         << "";
        QTest::newRow("outbounds not a list")
            << kSample[10] << "InvalidTunnelConfigException: the configuration has no outbounds"
            << "";
    }

    void reading() {
        QFETCH(QString, settings);
        QFETCH(QString, error);
        QFETCH(QString, outbounds);
        ConfigWithOutbound config;
        // Parses the outer settings only. The row text must be valid JSON at this level even in
        // the "not JSON" row, or the parse error would leave the test before fromConnection is
        // reached.
        config.outboundSettings = Json::parse(settings.toStdString());
        try {
            const auto xray = WindowsXrayConfig::fromConnection(config);
            QVERIFY2(error.isEmpty(), "accepted");
            // dump() without arguments writes compact JSON, so the outbounds column must be
            // written without spaces, as in "[1]".
            QCOMPARE(QString::fromStdString(xray.json()["outbounds"].dump()), outbounds);
        } catch (const InvalidTunnelConfigException& e) {
            QVERIFY2(!error.isEmpty(), qPrintable(e.toString()));
            QVERIFY2(e.toString().startsWith(error), qPrintable(e.toString()));
        }
    }

    // A configuration text nested past the HTTP layer's limit is refused
    // like text that is not JSON (copying and printing it would recurse
    // past the stack).
    void deepConfigTextIsRefused() {
        // The brackets balance and there is a usable outbounds list, so depth is the one reason
        // left to refuse this text: 100000 nested lists against a limit of 256.
        const std::string text =
            R"({"outbounds":[{"protocol":"freedom"}],"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
        try {
            WindowsXrayConfig::fromConnection(wrapped(text));
            QFAIL("accepted");
        } catch (const InvalidTunnelConfigException& e) {
            QCOMPARE(
                e.toString(),
                QString("InvalidTunnelConfigException: the configuration is not JSON: nested deeper than 256 levels"));
        }
    }

    // The expected text is glued together around the tun entry. In the row that ends with "]}",
    // for example, the tun inbound closes the list and the list closes the whole object.
    void rendering_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString tun = QString::fromLatin1(kTun);
        QTest::newRow("inbounds: tun replaced, others kept in order, log added")
            << kSample[11] << kSample[12] + tun + kSample[13];
        QTest::newRow("own log kept, nulls dropped, list nulls stay") << kSample[14] << kSample[15] + tun + "]}";
        QTest::newRow("direct outbound without servers gets sockopt") << kSample[16] << kSample[17] + tun + kSample[18];
        QTest::newRow("proxied outbound untouched, host kept") << kSample[19] << kSample[20] + tun + kSample[21];
        QTest::newRow("host resolved, tls serverName and ws host set") << kSample[22] << kSample[23] + tun + kSample[24];
        QTest::newRow("ip_address used, existing serverName and Host header kept")
            << kSample[25] << kSample[26] + tun + kSample[27];
        QTest::newRow("literal addresses untouched, no tls change") << kSample[28] << kSample[29] + tun + kSample[30];
    }

    // Both sides are dumped from parsed JSON, so spacing in the samples does not matter. Json is
    // the ordered variant, which keeps keys in insertion order and so lets a wrong order show.
    void rendering() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const auto xray = WindowsXrayConfig::fromConnection(wrapped(input.toStdString()));
        const QMap<QString, QString> lookups{{QStringLiteral("srv.example.net"), QStringLiteral("192.0.2.44")}};
        const Json rendered = xray.render(lookups, QStringLiteral("Ethernet 2"));
        // Compared as text: the key order is part of the result.
        QCOMPARE(QString::fromStdString(rendered.dump()),
                 QString::fromStdString(Json::parse(expected.toStdString()).dump()));
        // The value itself is never changed by rendering.
        QVERIFY(xray.json() == Json::parse(input.toStdString()));
    }

    // The first piece is made a std::string because two character pointers cannot be joined with
    // +.
    void hostNamesOnceInOrder() {
        const auto xray =
            WindowsXrayConfig::fromConnection(wrapped(std::string(kSample[31]) + kSample[32] + kSample[33]));
        QCOMPARE(xray.hostNamesToLookUp(), (QStringList{"b.example", "a.example"}));
        QCOMPARE(xray.serverEndpoints().size(), 5);
        QCOMPARE(xray.serverEndpoints().last(),
                 (XrayServerEndpoint{QStringLiteral("c.example"), QStringLiteral("192.0.2.3")}));
    }

    void entryWithoutAddressFails() {
        // Reading accepts such an entry; the missing address is reported later, by
        // serverEndpoints() and by render().
        const auto xray = WindowsXrayConfig::fromConnection(wrapped(kSample[34]));
        QVERIFY_THROWS_EXCEPTION(InvalidTunnelConfigException, xray.serverEndpoints());
        try {
            xray.render({}, QStringLiteral("eth"));
            QFAIL("rendered");
        } catch (const InvalidTunnelConfigException& e) {
            QCOMPARE(e.toString(), QStringLiteral("InvalidTunnelConfigException: a server entry has no address"));
        }
    }
};

NORVANE_TEST_GUILESS_MAIN(TstXrayConfig)

}  // namespace tst_xray_config
#include "tst_xray_config.moc"
