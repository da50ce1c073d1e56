// The configuration and rule models: JSON forms (byte for byte), strict
// reading, geo-map order through every conversion, copies and queries.
#include "core/errors/exceptions.h"
#include "features/routing/domain/entities/available_routes_response.h"
#include "features/shared/domain/entities/rule_model.h"
#include "features/shared/domain/entities/rule_entity.h"
#include "features/shared/domain/entities/selected_config.h"
#include "features/service_plan/data/datasources/vpn_remote_datasource.h"
#include "core/services/vpn/vpn_error_reporting_service.h"

#include "model_printing.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_connection_models {

using Json = nlohmann::ordered_json;

namespace {

// The JSON type is nlohmann's ordered_json, which keeps keys in insertion order, and dump()
// without arguments writes no spaces. Comparing the two strings therefore checks key order and
// exact spelling, which a comparison of JSON values would not show as clearly.
QString dump(const Json& json) {
    return QString::fromStdString(json.dump());
}

// Keeps the entries in the order they are written in the braces. The sameOrder checks below depend
// on that.
GeoMap geoOf(std::initializer_list<GeoMap::Entry> entries) {
    return GeoMap(entries);
}

// Only a JsonTypeError counts as a failed read; an exception of an unrelated type passes through
// and fails the test. A QVERIFY or QCOMPARE that fails inside the callback leaves only the
// callback, so this function then returns false while Qt Test still records the failure.
bool readFails(const std::function<void()>& read) {
    try {
        read();
    } catch (const JsonTypeError&) {
        return true;
    }
    return false;
}

// The two servers differ in id, country and premium flag, so a copy that took over only some of
// the fields of a new server would not compare equal to it.
const RemoteVpnServerEntity kDe{QStringLiteral("de-1"), QStringLiteral("DE"), false};
const RemoteVpnServerEntity kNl{QStringLiteral("nl-1"), QStringLiteral("NL"), true};

}  // namespace

// Table-driven tests: Qt Test calls a slot ending in _data first, then runs the slot of the same
// name once for each row. The name and type of each column have to match the QFETCH that reads it.
// The tests share nothing but the two constant servers, so their order does not matter.
class TstConnectionModels : public QObject {
    Q_OBJECT

private slots:
    // Each text is both the input and the expected output, so a row has to be in the form the
    // writer produces: no spaces, keys in the writer's order, and geo and dns written out even
    // when empty.
    void configRequestRoundTripKeepsTextAndOrder_data() {
        QTest::addColumn<QString>("text");
        // PL, FR, AT is neither alphabetical nor grouped by kind. A sorting container would give
        // AT, FR, PL, and a conversion that put the bypasses before the directions would give PL,
        // AT, FR; both would change the text.
        QTest::newRow("bypass then directions")
            << R"({"group_id":"de-1","routing":{"mode":"inclusive","geo":{"PL":"direct_out","FR":"NL","AT":"direct_out"}},"dns":["1.1.1.1","9.9.9.9"]})";
        QTest::newRow("exclusive, empty") << R"({"group_id":"x","routing":{"mode":"exclusive","geo":{}},"dns":[]})";
        QTest::newRow("non-ASCII id") << R"({"group_id":"zürich-2","routing":{"mode":"inclusive","geo":{"ZZ":"AA"}},"dns":[]})";
    }
    // Takes one text through the whole chain: request model, entity, rule, stored text, rule again
    // and back to a request. Each stage has to hand on the geo entries in their original order.
    void configRequestRoundTripKeepsTextAndOrder() {
        QFETCH(QString, text);
        const ConfigRequest model = ConfigRequest::fromJson(Json::parse(text.toStdString()));
        QCOMPARE(dump(model.toJson()), text);
        // Through the entity (with a server) and back.
        const ConfigRequestEntity entity = ConfigRequestEntity::fromModel(model, QStringLiteral("DE"), true);
        // The request model carries only the group id, so the country and the premium flag come
        // from the arguments of fromModel, while the server id has to come from groupId.
        QCOMPARE(entity.server, (RemoteVpnServerEntity{model.groupId, QStringLiteral("DE"), true}));
        QCOMPARE(dump(entity.toModel().toJson()), text);
        // Through a rule and its stored text, and back.
        const RuleEntity rule = RuleEntity::fromConfigRequestEntity(entity, 3, QStringLiteral("Home"), entity.server);
        const RuleModel stored = RuleModel::decode(rule.toRuleModel().encode());
        // The stored text keeps the group id but neither country nor premium flag. The same two
        // values have to be supplied again, or the server of the rule read back would differ.
        const RuleEntity back = RuleEntity::fromModel(stored, QStringLiteral("DE"), true);
        QCOMPARE(back, rule);
        // Entities compare equal whatever the order of their geo entries, so the comparison above
        // cannot notice a reordering. It needs this check of its own.
        QVERIFY(back.routing->geo.sameOrder(entity.routing->geo));
        // Turning the selected rule into a request has to leave out its index, name and selection
        // mark, because the text it is compared with has none of them.
        QCOMPARE(dump(toModel(SelectedConfig(back)).toJson()), text);
    }

    // The kind column selects the reader in the test below, and fails says whether that reader
    // must throw. A row that should succeed also has to meet the fixed values which the test
    // checks for its kind.
    void readDefaultsAndFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fails");
        // Both dns and geo are absent here, and each is read as empty. The next row gives null for
        // both, which has to mean the same.
        QTest::newRow("dns absent") << "config"
                                    << R"({"group_id":"a","routing":{"mode":"inclusive"}})" << false;
        QTest::newRow("dns null") << "config"
                                  << R"({"group_id":"a","routing":{"mode":"inclusive","geo":null},"dns":null})" << false;
        QTest::newRow("dns number element") << "config"
                                            << R"({"group_id":"a","routing":{"mode":"inclusive"},"dns":[1]})" << true;
        // Keys without a default: a request needs group_id and routing, and a routing needs mode.
        // Leaving one out is an error, not an empty value.
        QTest::newRow("group_id missing") << "config"
                                          << R"({"routing":{"mode":"inclusive"}})" << true;
        QTest::newRow("routing missing") << "config"
                                         << R"({"group_id":"a"})" << true;
        QTest::newRow("mode missing") << "routing"
                                      << R"({"geo":{}})" << true;
        // The mode is matched with its case, so INCLUSIVE is refused although inclusive is
        // accepted.
        QTest::newRow("mode upper case") << "routing"
                                         << R"({"mode":"INCLUSIVE"})" << true;
        QTest::newRow("geo value number") << "routing"
                                          << R"({"mode":"inclusive","geo":{"DE":1}})" << true;
        QTest::newRow("server ok") << "server"
                                   << R"({"id":"a","country_code":"DE","is_premium":false})" << false;
        // Null stands for a missing value only where a field is optional. The premium flag is
        // required, so null fails here.
        QTest::newRow("server premium null") << "server"
                                             << R"({"id":"a","country_code":"DE","is_premium":null})" << true;
        QTest::newRow("server id number") << "server"
                                          << R"({"id":1,"country_code":"DE","is_premium":true})" << true;
        // A stored rule spells its key groupId, while a request uses group_id. The index is 2
        // because the test expects that value from each rule that is read successfully.
        QTest::newRow("rule minimal") << "rule"
                                      << R"({"groupId":"a","routing":{"mode":"inclusive"},"index":2})" << false;
        // A fractional index is cut off, not rounded: 2.7 gives 2, where rounding would give 3. A
        // null name becomes no name and a null isSelected becomes false.
        QTest::newRow("rule fractional index")
            << "rule"
            << R"({"groupId":"a","routing":{"mode":"inclusive"},"index":2.7,"name":null,"isSelected":null})" << false;
        QTest::newRow("rule index missing") << "rule"
                                            << R"({"groupId":"a","routing":{"mode":"inclusive"}})" << true;
        QTest::newRow("rule name number")
            << "rule"
            << R"({"groupId":"a","routing":{"mode":"inclusive"},"index":1,"name":5})" << true;
        // This text is not JSON at all, so it has a kind of its own. It goes to decode() unparsed,
        // and decode() has to report the broken text as a JsonTypeError.
        QTest::newRow("rule not JSON") << "ruletext"
                                       << "{groupId" << true;
    }
    void readDefaultsAndFailures() {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(bool, fails);
        const bool failed = readFails([&] {
            // Has to come before the parse below: Json::parse would throw the library's own parse
            // error on this text, and decode() would never be reached.
            if (kind == "ruletext") {
                RuleModel::decode(text);
                return;
            }
            const Json json = Json::parse(text.toStdString());
            if (kind == "config") {
                const ConfigRequest c = ConfigRequest::fromJson(json);
                // Reached only when the read succeeded. The config rows that succeed leave out dns
                // and geo or give null, so both have to be empty here.
                QVERIFY(c.dns.isEmpty());
                QVERIFY(c.routing.geo.isEmpty());
            } else if (kind == "routing") {
                Routing::fromJson(json);
            } else if (kind == "server") {
                RemoteVpnServer::fromJson(json);
            } else {
                const RuleModel r = RuleModel::fromJson(json);
                // These values hold for both rule rows that succeed: one gives index 2, the other
                // 2.7, and neither has dns, a selection mark or a name.
                QCOMPARE(r.index, 2);
                QVERIFY(r.dns.isEmpty());
                QVERIFY(!r.isSelected);
                QVERIFY(!r.name);
            }
        });
        QCOMPARE(failed, fails);
    }

    // Pins the written form against literals. A round trip alone would still pass if reader and
    // writer changed a key together.
    void storedTextsAreExact() {
        RuleEntity rule(
            ConfigRequestEntity{kDe,
                                RoutingEntity{RoutingMode::exclusive, geoOf({{"PL", "direct_out"}, {"FR", "NL"}})},
                                {QStringLiteral("1.1.1.1")}},
            4, std::nullopt, true);
        // A missing name is written as null instead of being left out, and isSelected is written
        // as a plain boolean after it.
        QCOMPARE(
            rule.toRuleModel().encode(),
            QStringLiteral(
                R"({"groupId":"de-1","routing":{"mode":"exclusive","geo":{"PL":"direct_out","FR":"NL"}},"dns":["1.1.1.1"],"index":4,"name":null,"isSelected":true})"));
        QCOMPARE(dump(kNl.toModel().toJson()), QStringLiteral(R"({"id":"nl-1","country_code":"NL","is_premium":true})"));
        // An entity without routing is sent and stored with an empty inclusive one.
        QCOMPARE(dump(ConfigRequestEntity::fromServer(kDe).toModel().toJson()),
                 QStringLiteral(R"({"group_id":"de-1","routing":{"mode":"inclusive","geo":{}},"dns":[]})"));
        // The caller passes only the configuration identifier; create() itself supplies the
        // platform and the description.
        QCOMPARE(
            dump(ClientReportModel::create(QStringLiteral("cfg-1")).toJson()),
            QStringLiteral(R"({"platform":"windows","description":"timeout from touch request","configId":"cfg-1"})"));
    }

    void equality() {
        // Routing (JSON form) and entities compare geo entries in any order.
        QCOMPARE((Routing{RoutingMode::inclusive, geoOf({{"A", "B"}, {"C", "direct_out"}})}),
                 (Routing{RoutingMode::inclusive, geoOf({{"C", "direct_out"}, {"A", "B"}})}));
        // With no geo entries on either side, the mode alone has to make two routings unequal.
        QVERIFY((Routing{RoutingMode::inclusive, {}}) != (Routing{RoutingMode::exclusive, {}}));
        // The plain configuration and the rule are built from the same server, routing and dns, so
        // the kind of configuration is what tells them apart below.
        const ConfigRequestEntity plain{kDe, std::nullopt, {}};
        const RuleEntity rule(plain, 1, std::nullopt, false);
        // A rule never equals a plain configuration.
        QVERIFY(SelectedConfig(plain) != SelectedConfig(rule));
        QVERIFY(rule != rule.copyWith({.isSelected = true}));
        // Values that compare equal must have equal hashes, or hash containers would miss them.
        // Since equality ignores the order of the geo entries, the hash has to ignore it too.
        QCOMPARE(qHash(RoutingEntity{RoutingMode::inclusive, geoOf({{"A", "B"}, {"C", "D"}})}),
                 qHash(RoutingEntity{RoutingMode::inclusive, geoOf({{"C", "D"}, {"A", "B"}})}));
    }

    // A new server resets the mode to inclusive and keeps only the bypasses: from DE to direct_out
    // and FR to NL, only the DE entry is left. The dns list is kept as it was.
    void configCopyWithNewServer() {
        const ConfigRequestEntity entity{
            kDe,
            RoutingEntity{RoutingMode::exclusive, geoOf({{"DE", "direct_out"}, {"FR", "NL"}})},
            {QStringLiteral("8.8.8.8")}};
        const ConfigRequestEntity copy = entity.copyWith({.server = kNl});
        QCOMPARE(copy.server, kNl);
        QVERIFY(copy.routing->mode == RoutingMode::inclusive);
        QVERIFY(copy.routing->geo.sameOrder(geoOf({{"DE", "direct_out"}})));
        QCOMPARE(copy.dns, entity.dns);
        // Without routing: none after the copy.
        QVERIFY(!ConfigRequestEntity::fromServer(kDe).copyWith({.server = kNl}).routing);
        // A given routing wins.
        const RoutingEntity given{RoutingMode::exclusive, {}};
        // The routing passed along is used unchanged, with its exclusive mode and empty geo.
        // Neither the reset to inclusive nor the bypasses of the old routing apply to it.
        QVERIFY(entity.copyWith({.server = kNl, .routing = given}).routing == std::optional(given));
    }

    // Unlike the plain configuration above, a rule keeps its whole geo map on a change of server,
    // including the direction FR to NL. The mode still becomes inclusive.
    void ruleCopyWithNewServerKeepsDirections() {
        const RuleEntity rule(
            ConfigRequestEntity{
                kDe, RoutingEntity{RoutingMode::exclusive, geoOf({{"FR", "NL"}, {"PL", "direct_out"}})}, {}},
            2, QStringLiteral("r"), true);
        const SelectedConfig copy = copyWithServer(rule, kNl);
        // The copy has to remain a rule: a null pointer here would mean that the change of server
        // had turned it into a plain configuration.
        const RuleEntity* result = asRule(copy);
        QVERIFY(result);
        QVERIFY(result->routing->mode == RoutingMode::inclusive);
        QVERIFY(result->routing->geo.sameOrder(rule.routing->geo));
        QCOMPARE(result->index, 2);
        QCOMPARE(result->name, std::optional<QString>(QStringLiteral("r")));
        QVERIFY(result->isSelected);
        // With nothing selected there is nothing to copy, so the result is a plain configuration
        // made from the server alone.
        QCOMPARE(copyOrCreateFromServer(std::nullopt, kNl), SelectedConfig(ConfigRequestEntity::fromServer(kNl)));
    }

    // A change is written as a verb and its arguments joined by colons, such as exclude:1:fr. The
    // expected text lists the geo entries in order, so a row also checks where an entry ends up.
    void routingCopyWith_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("expected");  // geo as compact JSON, in order
        // Start: {"DE":"NL","PL":"direct_out"}
        QTest::newRow("exclude new (lower case)") << "exclude:1:fr"
                                                  << R"({"DE":"NL","PL":"direct_out","FR":"direct_out"})";
        // DE already has the direction NL. Its value is overwritten where it stands, so DE remains
        // before PL and does not move to the end.
        QTest::newRow("exclude existing keeps place") << "exclude:1:de"
                                                      << R"({"DE":"direct_out","PL":"direct_out"})";
        // Un-excluding removes the entry by its code and does not look at the value: DE disappears
        // although it was a direction to NL and not a bypass.
        QTest::newRow("un-exclude removes a direction too") << "exclude:0:de"
                                                            << R"({"PL":"direct_out"})";
        // Splitting bypass: gives an empty second part, so the bypass field is set but holds an
        // empty string. Such a value has to leave the map as it is, without adding an entry with
        // an empty key.
        QTest::newRow("empty bypass") << "bypass:"
                                      << R"({"DE":"NL","PL":"direct_out"})";
        QTest::newRow("bypass over a direction keeps place") << "bypass:DE"
                                                             << R"({"DE":"direct_out","PL":"direct_out"})";
        QTest::newRow("bypass appended") << "bypass:AT"
                                         << R"({"DE":"NL","PL":"direct_out","AT":"direct_out"})";
        QTest::newRow("direction replaced in place") << "direction:PL:SE"
                                                     << R"({"DE":"NL","PL":"SE"})";
        QTest::newRow("direction appended") << "direction:IT:DE"
                                            << R"({"DE":"NL","PL":"direct_out","IT":"DE"})";
        // A given geo map takes the place of the old one and is not merged with it, so DE and PL
        // are both gone.
        QTest::newRow("geo replaced") << "geo"
                                      << R"({"X":"Y"})";
    }
    void routingCopyWith() {
        QFETCH(QString, change);
        QFETCH(QString, expected);
        const RoutingEntity start{RoutingMode::exclusive, geoOf({{"DE", "NL"}, {"PL", "direct_out"}})};
        const QStringList parts = change.split(':');
        // Each row sets just one field and leaves the others unset, so a row shows the effect of a
        // single kind of change.
        RoutingEntity::CopyWith changes;
        if (parts[0] == "exclude") changes.excludeVpnTrafficEntity = ExcludeVpnTrafficEntity{parts[1] == "1", parts[2]};
        if (parts[0] == "bypass") changes.bypass = parts[1];
        if (parts[0] == "direction") changes.direction = std::pair(parts[1], parts[2]);
        if (parts[0] == "geo") changes.geo = geoOf({{"X", "Y"}});
        const RoutingEntity result = start.copyWith(changes);
        // These changes leave the mode alone, in contrast to a copy with a new server, which
        // resets it to inclusive.
        QVERIFY(result.mode == RoutingMode::exclusive);
        QCOMPARE(dump(result.toModel().toJson()["geo"]), expected);
    }

    void queries() {
        const RoutingEntity routing{RoutingMode::inclusive,
                                    geoOf({{"DE", "direct_out"}, {"FR", "NL"}, {"PL", "direct_out"}})};
        // An entry is a bypass when its value is direct_out and a direction otherwise. Both
        // queries keep the order of the map, here DE before PL.
        QCOMPARE(routing.bypasses(), (QStringList{"DE", "PL"}));
        QVERIFY(routing.directions().sameOrder(geoOf({{"FR", "NL"}})));
        const ConfigRequestEntity entity{kNl, routing, {}};
        QVERIFY(entity.getExcludeVpnTraffic(QStringLiteral("de")));
        // FR is in the map, but as a direction to NL. Being listed is not enough to count as
        // excluded.
        QVERIFY(!entity.getExcludeVpnTraffic(QStringLiteral("fr")));
        QVERIFY(!ConfigRequestEntity::fromServer(kNl).getExcludeVpnTraffic(QStringLiteral("de")));
        QVERIFY(!(ConfigRequestEntity{kNl, RoutingEntity{}, {}}).getExcludeVpnTraffic(QStringLiteral("de")));
        // The code given in lower case is stored in upper case, pl as PL. With the flag false the
        // result has no entry at all.
        const RoutingEntity excluded = RoutingEntity::fromExcludeVpnTraffic({true, QStringLiteral("pl")});
        QVERIFY(excluded.geo.sameOrder(geoOf({{"PL", "direct_out"}})));
        QVERIFY(RoutingEntity::fromExcludeVpnTraffic({false, QStringLiteral("pl")}).geo.isEmpty());
    }

    // An empty config column marks a row whose read has to fail. An empty configId means that the
    // answer is accepted but carries no identifier.
    void configurationAnswer_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("config");  // "" when the read fails
        QTest::addColumn<QString>("configId");
        QTest::newRow("data object") << R"({"data":{"config_id":"c-1","outbounds":[]},"errors":[]})"
                                     << R"({"config_id":"c-1","outbounds":[]})"
                                     << "c-1";
        QTest::newRow("no data: the whole body") << R"({"config_id":"c-2","outbounds":[1]})"
                                                 << R"({"config_id":"c-2","outbounds":[1]})"
                                                 << "c-2";
        QTest::newRow("no identifier") << R"({"data":{"outbounds":[]}})"
                                       << R"({"outbounds":[]})"
                                       << "";
        QTest::newRow("identifier null") << R"({"data":{"config_id":null}})"
                                         << R"({"config_id":null})"
                                         << "";
        // The fall-back to the whole body applies only when data is absent. When data is present
        // but is not an object, the read fails.
        QTest::newRow("data a list") << R"({"data":[1]})"
                                     << ""
                                     << "";
        QTest::newRow("identifier a number") << R"({"data":{"config_id":5}})"
                                             << ""
                                             << "";
    }
    void configurationAnswer() {
        QFETCH(QString, body);
        QFETCH(QString, config);
        QFETCH(QString, configId);
        std::optional<ConfigWithOutbound> read;
        const bool failed = readFails([&] { read = VpnRemoteDatasourceImpl::fromBody(Json::parse(body.toStdString())); });
        // The read has to fail exactly when the row expects no configuration. After a failure the
        // optional is still empty, so the test returns before using it.
        QCOMPARE(failed, config.isEmpty());
        if (failed) return;
        // The configuration is held under config as a string of JSON text, not as nested JSON, so
        // it can be compared character by character, null identifier included.
        QCOMPARE(QString::fromStdString(read->outboundSettings["config"].get<std::string>()), config);
        QCOMPARE(read->configId.value_or(QString()), configId);
        // The line above treats a missing identifier and an empty one alike. This check makes sure
        // that a missing one is really absent.
        QCOMPARE(read->configId.has_value(), !configId.isEmpty());
    }

    void availableRoutes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fails");
        QTest::newRow("routes") << R"({"routes":{"PL":["direct_out"],"FR":["NL","DE"]}})" << false;
        QTest::newRow("no routes") << R"({})" << true;
        QTest::newRow("value not a list") << R"({"routes":{"PL":"direct_out"}})" << true;
        QTest::newRow("target a number") << R"({"routes":{"PL":[1]}})" << true;
    }
    void availableRoutes() {
        QFETCH(QString, text);
        QFETCH(bool, fails);
        std::optional<AvailableRoutesResponse> read;
        QCOMPARE(readFails([&] { read = AvailableRoutesResponse::fromJsonModel(Json::parse(text.toStdString())); }),
                 fails);
        // For an answer that was read, writing it again has to give the same text, so countries
        // and their targets keep their order: PL before FR, NL before DE.
        if (!fails) QCOMPARE(dump(read->toJson()), text);
    }
};

NORVANE_TEST_GUILESS_MAIN(TstConnectionModels)

}  // namespace tst_connection_models
#include "tst_connection_models.moc"
