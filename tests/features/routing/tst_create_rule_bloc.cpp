// The rule editor's state holder: the option sets, every event's effect, the
// save and edit flows over the real rule store, and the failures.
#include "routing_fixture.h"

#include <QSignalSpy>

#include <map>
#include "support/test_main.h"

// QTest::addColumn and QFETCH pass values through QVariant, so the event list must be known to the
// metatype system. The macro specialises a template in Qt's own scope and therefore stands outside
// the test namespace, ahead of the first use as a column.
Q_DECLARE_METATYPE(QList<CreateRuleEvent>)

namespace tst_create_rule_bloc {

using namespace routingtest;

namespace {

using Routes = QList<QPair<QString, QStringList>>;
using E = CreateRuleEvent;

// DE may be bypassed or directed to the US; FR may only be bypassed; AT may
// be directed to PL or the US; CH only to the US.
const Routes kRoutes{{QStringLiteral("DE"), {QStringLiteral("direct_out"), QStringLiteral("US")}},
                     {QStringLiteral("FR"), {QStringLiteral("direct_out")}},
                     {QStringLiteral("AT"), {QStringLiteral("PL"), QStringLiteral("US")}},
                     {QStringLiteral("CH"), {QStringLiteral("US")}}};

// Builds a state by hand, without a bloc or an event loop, so that the option getters can be
// checked as plain functions of the routes, the configuration and the chosen source.
CreateRuleState stateWith(const Routes& routes, std::optional<RemoteVpnServerEntity> server, const QString& geo,
                          std::optional<QString> directionFrom = std::nullopt) {
    CreateRuleState s;
    s.routes = routes;
    // Without a server there is no configuration to hold the geo map, so the geo text is ignored.
    // With one, the routing is set to inclusive even when its geo text has no pairs.
    if (server) s.configEntity = ConfigRequestEntity{*server, RoutingEntity{RoutingMode::inclusive, geoOf(geo)}, {}};
    s.directionFrom = std::move(directionFrom);
    return s;
}

// Reduces the configuration to one comparable string and keeps three cases apart: "-" for no
// configuration, "none" for a configuration without routing, and the mode followed by the geo
// pairs. A routing whose geo map is empty therefore reads "inclusive:" and not "none".
QString routingText(const CreateRuleState& s) {
    if (!s.configEntity) return QStringLiteral("-");
    const auto& routing = configOf(*s.configEntity).routing;
    if (!routing) return QStringLiteral("none");
    return (routing->mode == RoutingMode::exclusive ? QStringLiteral("exclusive:") : QStringLiteral("inclusive:")) +
           geoText(routing->geo);
}

// Waits until a handler that waits has published its last state.
void waitIdle(CreateRuleBloc& bloc, QSignalSpy& spy, int states) {
    // The loading flag can be false before the handler has begun, so a minimum number of published
    // states is required as well. On a timeout the macro by default returns from this helper only,
    // and the caller runs on in a test already marked as failed.
    QTRY_VERIFY(spy.count() >= states && !bloc.state().isLoading);
}

}  // namespace

// The slots share no members: each test builds its own state or RoutingStack, so they can run
// alone and in any order. A slot ending in _data fills the table for the slot of the same name.
// openEditor stands above the slots section because QtTest would otherwise run it as a test.
class TstCreateRuleBloc : public QObject {
    Q_OBJECT

    // A stack with the given servers and the routes above, and an editor
    // whose init (with the rule, when given) has finished.
    std::unique_ptr<CreateRuleBloc> openEditor(RoutingStack& s, std::optional<RuleEntity> rule = std::nullopt,
                                               CreateRuleBloc::RandomIndex random = {}) {
        auto bloc = s.createRuleBloc(std::move(random));
        // The spy has to be connected before init is added, or states published early would be
        // missed and the wait for two of them would time out. It ends with this function, so spies
        // made by the callers start at zero after init.
        QSignalSpy spy(bloc.get(), &BlocBase::stateChanged);
        bloc->add(E::init(std::move(rule)));
        waitIdle(*bloc, spy, 2);
        return bloc;
    }

private slots:
    // Geo maps are written as text, "source>target", where the target direct_out marks a bypass.
    // The five list columns are the expected results of the five getters, in the order in which
    // optionSets() reads them.
    void optionSets_data() {
        QTest::addColumn<Routes>("routes");
        QTest::addColumn<QString>("server");  // country of the main server, "" for no configuration
        QTest::addColumn<QString>("geo");
        QTest::addColumn<QString>("directionFrom");
        QTest::addColumn<QStringList>("directionsFrom");
        QTest::addColumn<QStringList>("directionsTo");
        QTest::addColumn<QStringList>("availableDirections");
        QTest::addColumn<QStringList>("allBypases");
        QTest::addColumn<QStringList>("availableBypases");

        // The smallest routes with both kinds of source: DE can be bypassed or directed, FR only
        // bypassed. US is the single direction target, so the server's country alone decides
        // whether a direction exists.
        const Routes two{{"DE", {"direct_out", "US"}}, {"FR", {"direct_out"}}};
        // The direction lists stay empty without a server, although DE is given as the source. The
        // bypass lists come from the routes alone and are complete.
        QTest::newRow("no configuration") << two << ""
                                          << ""
                                          << "DE" << QStringList{} << QStringList{} << QStringList{}
                                          << QStringList{"DE", "FR"} << QStringList{"DE", "FR"};
        // DE allows direct_out and US. The first is a bypass and the second is the server's own
        // country, so no target is left and DE also disappears from the sources. Bypasses do not
        // depend on the server's country.
        QTest::newRow("server in the US: DE has no other target")
            << two << "US"
            << ""
            << "" << QStringList{} << QStringList{} << QStringList{} << QStringList{"DE", "FR"}
            << QStringList{"DE", "FR"};
        // With the server in NL nothing is removed for its country: DE keeps US as a target and so
        // counts as a source. FR has only direct_out and is never a direction source.
        QTest::newRow("server in NL, DE chosen as source")
            << two << "NL"
            << ""
            << "DE" << QStringList{"DE"} << QStringList{"US"} << QStringList{"DE"} << QStringList{"DE", "FR"}
            << QStringList{"DE", "FR"};
        // A used source stays in directionsFrom, which lists what is possible, and leaves
        // availableDirections, which lists what is still free. DE remains available as a bypass
        // even though a direction uses it.
        QTest::newRow("DE directed to the US") << two << "NL"
                                               << "DE>US"
                                               << "" << QStringList{"DE"} << QStringList{} << QStringList{}
                                               << QStringList{"DE", "FR"} << QStringList{"DE", "FR"};
        // The bypass takes FR out of availableBypases only. allBypases still names it, and the
        // direction lists are the same as without the bypass.
        QTest::newRow("FR bypassed") << two << "NL"
                                     << "FR>direct_out"
                                     << "" << QStringList{"DE"} << QStringList{} << QStringList{"DE"}
                                     << QStringList{"DE", "FR"} << QStringList{"DE"};
        // Only entries with a real target use up a direction source. DE>direct_out removes DE from
        // the free bypasses, leaving FR, while DE can still be chosen for a direction.
        QTest::newRow("a bypassed source stays available for a direction")
            << two << "NL"
            << "DE>direct_out"
            << "" << QStringList{"DE"} << QStringList{} << QStringList{"DE"} << QStringList{"DE", "FR"}
            << QStringList{"FR"};
        // Sources and targets are both out of alphabetical order, so a sorted result would fail.
        // DE also lists NL, the server's country in these rows, which has to drop out while US and
        // PL keep their order.
        const Routes unsorted{{"US", {"DE", "direct_out"}}, {"AT", {"direct_out"}}, {"DE", {"US", "PL", "NL"}}};
        QTest::newRow("the backend's order, never sorted")
            << unsorted << "NL"
            << ""
            << "DE" << QStringList{"US", "DE"} << QStringList{"US", "PL"} << QStringList{"US", "DE"}
            << QStringList{"US", "AT"} << QStringList{"US", "AT"};
        // CH has no entry in these routes, so the lookup for its targets must yield an empty list.
        // The other four lists do not depend on the chosen source and equal those of the row
        // above.
        QTest::newRow("a source the routes do not know has no targets")
            << unsorted << "NL"
            << ""
            << "CH" << QStringList{"US", "DE"} << QStringList{} << QStringList{"US", "DE"} << QStringList{"US", "AT"}
            << QStringList{"US", "AT"};
        QTest::newRow("an empty source has no targets")
            << unsorted << "NL"
            << ""
            << "" << QStringList{"US", "DE"} << QStringList{} << QStringList{"US", "DE"} << QStringList{"US", "AT"}
            << QStringList{"US", "AT"};
    }
    void optionSets() {
        QFETCH(Routes, routes);
        QFETCH(QString, server);
        QFETCH(QString, geo);
        QFETCH(QString, directionFrom);
        std::optional<RemoteVpnServerEntity> main;
        // The id is made from the country, for example "US" gives "us-1". A row without a country
        // leaves the optional unset, and stateWith() then creates no configuration.
        if (!server.isEmpty()) main = RemoteVpnServerEntity{server.toLower() + "-1", server, false};
        // The source column is passed as a plain string, so the optional always holds a value
        // here, even when the string is empty.
        const CreateRuleState s = stateWith(routes, main, geo, directionFrom);
        // QTEST compares with the column of the given name in the current row. It returns at the
        // first mismatch, so a failing row reports one list only.
        QTEST(s.directionsFrom(), "directionsFrom");
        QTEST(s.directionsTo(), "directionsTo");
        QTEST(s.availableDirections(), "availableDirections");
        QTEST(s.allBypases(), "allBypases");
        QTEST(s.availableBypases(), "availableBypases");
    }

    // Each direction row offers its own source and the sources no other row
    // uses, and its own target and the targets its own source allows,
    // whatever the empty pair's source is (CH, which allows only the US).
    void rowChoices_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("targets");
        // Geo map DE>US AT>PL FR>direct_out.
        QTest::newRow("NL, DE") << "NL"
                                << "DE"
                                << "US" << QStringList{"DE", "CH"} << QStringList{"US"};
        // AT is the row that shows the independence from the empty pair: CH allows only US, so PL
        // among the targets can come only from AT's own routes.
        QTest::newRow("NL, AT") << "NL"
                                << "AT"
                                << "PL" << QStringList{"AT", "CH"} << QStringList{"PL", "US"};
        // With the server in the US, CH and DE lose their only direction target and stop being
        // sources. AT keeps PL, and its source list shrinks to AT itself.
        QTest::newRow("US: the server's country is no target") << "US"
                                                               << "AT"
                                                               << "PL" << QStringList{"AT"} << QStringList{"PL"};
        // SE is not in the routes and NO is no known target, yet both are offered. A row must
        // contain its current values, or an entry whose route has since gone could not be shown.
        // CH follows as the one free source.
        QTest::newRow("a source the routes lack keeps itself and its target")
            << "NL"
            << "SE"
            << "NO" << QStringList{"SE", "CH"} << QStringList{"NO"};
    }
    void rowChoices() {
        QFETCH(QString, server);
        QFETCH(QString, source);
        QFETCH(QString, target);
        // The geo map and the empty pair's source are the same for all rows; only the server and
        // the row asked about differ.
        const CreateRuleState s = stateWith(kRoutes, RemoteVpnServerEntity{server.toLower() + "-1", server, false},
                                            "DE>US AT>PL FR>direct_out", QStringLiteral("CH"));
        QTEST(s.rowSources(source), "sources");
        QTEST(s.rowTargets(source, target), "targets");
    }

    // The routing column uses the notation of routingText(), and its pairs stand in the order in
    // which they were added. The two with...Fields columns say whether the picker for a further
    // bypass or direction is shown after the last event.
    void events_data() {
        QTest::addColumn<bool>("editing");  // the editor opens on rule 7 (server NL, FR bypassed, DE>US)
        QTest::addColumn<QList<CreateRuleEvent>>("events");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("routing");
        QTest::addColumn<bool>("withBypassField");
        QTest::addColumn<bool>("withDirectionsFields");
        QTest::addColumn<QString>("directionFrom");
        QTest::addColumn<QString>("ruleName");

        using L = QList<CreateRuleEvent>;
        // Most events act on an existing configuration, so nearly every row for a new rule begins
        // with this one.
        const auto nl = E::selectServer(kNl);
        // The hidden card has no column. events() expects it to be hidden only when the row's list
        // is exactly this single event, so a row combining it with other events would need that
        // check changed.
        QTest::newRow("hideInfoCard only hides the card") << false << L{E::hideInfoCard()} << ""
                                                          << "-" << true << true << ""
                                                          << "";
        // Choosing a server does not create a routing yet. The difference between "none" and an
        // empty inclusive routing matters to the rows below, because some events create the
        // routing and others leave it unset.
        QTest::newRow("selectServer: a new configuration without routing") << false << L{nl} << "nl-1"
                                                                           << "none" << true << true << ""
                                                                           << "";
        // There is no server to attach a bypass to, so the event is dropped and the picker stays
        // visible.
        QTest::newRow("selectBypass without configuration: nothing") << false << L{E::selectBypass("fr")} << ""
                                                                     << "-" << true << true << ""
                                                                     << "";
        // The code is turned into upper case before it becomes a key: "fr" is stored as FR. The
        // choice also hides the bypass picker until addBypassField asks for it again.
        QTest::newRow("selectBypass fr: inclusive FR>direct_out, picker hidden")
            << false << L{nl, E::selectBypass("fr")} << "nl-1"
            << "inclusive:FR>direct_out" << false << true << ""
            << "";
        // Deleting accepts lower case too. The routing stays in place with an empty map, and the
        // picker is not brought back, since only the bypass entry is undone.
        QTest::newRow("deleteBypass fr removes it again, flag kept")
            << false << L{nl, E::selectBypass("fr"), E::deleteBypass("fr")} << "nl-1"
            << "inclusive:" << false << true << ""
            << "";
        // The event sets a routing even when there was nothing to delete, so "none" becomes
        // "inclusive:".
        QTest::newRow("deleteBypass without routing: an empty inclusive routing")
            << false << L{nl, E::deleteBypass("DE")} << "nl-1"
            << "inclusive:" << true << true << ""
            << "";
        // Routes allow a bypass for DE and FR. With FR taken DE is still free, so the picker is
        // shown again.
        QTest::newRow("addBypassField while a bypass is left")
            << false << L{nl, E::selectBypass("FR"), E::addBypassField()} << "nl-1"
            << "inclusive:FR>direct_out" << true << true << ""
            << "";
        // AT and CH have no direct_out, so FR and DE are all the bypasses there are and the
        // request is ignored. The map keeps the order of choice, FR before DE, although the routes
        // list DE first.
        QTest::newRow("addBypassField with every bypass chosen: nothing")
            << false << L{nl, E::selectBypass("FR"), E::selectBypass("DE"), E::addBypassField()} << "nl-1"
            << "inclusive:FR>direct_out DE>direct_out" << false << true << ""
            << "";
        // Unlike a bypass, the source is not converted to upper case. It is only remembered in the
        // state, and no routing is created until a target follows.
        QTest::newRow("selectDirectionFrom keeps the code as given")
            << false << L{nl, E::selectDirectionFrom("at")} << "nl-1"
            << "none" << true << true << "at"
            << "";
        // A target needs a source to be stored under. Without one the event changes nothing and
        // both pickers stay as they were.
        QTest::newRow("selectDirectionTo without a source: nothing")
            << false << L{nl, E::selectDirectionTo("US")} << "nl-1"
            << "none" << true << true << ""
            << "";
        QTest::newRow("selectDirectionTo with an empty source: nothing")
            << false << L{nl, E::selectDirectionFrom(""), E::selectDirectionTo("US")} << "nl-1"
            << "none" << true << true << ""
            << "";
        // The target completes the pair: DE>US enters the map, the remembered source is cleared
        // and the direction picker is hidden.
        QTest::newRow("a direction is added and the pair starts afresh")
            << false << L{nl, E::selectDirectionFrom("DE"), E::selectDirectionTo("US")} << "nl-1"
            << "inclusive:DE>US" << true << false << ""
            << "";
        // Clearing the source after an added pair is what protects that pair. If DE were still
        // remembered, the lone target PL would turn DE>US into DE>PL.
        QTest::newRow("after add another, a target alone does not retarget the previous direction")
            << false
            << L{nl, E::selectDirectionFrom("DE"), E::selectDirectionTo("US"), E::addDirectionsFields(),
                 E::selectDirectionTo("PL")}
            << "nl-1"
            << "inclusive:DE>US" << true << true << ""
            << "";
        QTest::newRow("after add another, a second direction is added") << false
                                                                        << L{nl,
                                                                             E::selectDirectionFrom("DE"),
                                                                             E::selectDirectionTo("US"),
                                                                             E::addDirectionsFields(),
                                                                             E::selectDirectionFrom("AT"),
                                                                             E::selectDirectionTo("PL")}
                                                                        << "nl-1"
                                                                        << "inclusive:DE>US AT>PL" << true << false << ""
                                                                        << "";
        // With the server in NL the possible sources are DE, AT and CH, since FR can only be
        // bypassed. All three are used, so the picker stays hidden. The row also shows that pairs
        // can be added without asking for the picker in between.
        QTest::newRow("addDirectionsFields with every source used: nothing")
            << false
            << L{nl,
                 E::selectDirectionFrom("DE"),
                 E::selectDirectionTo("US"),
                 E::selectDirectionFrom("AT"),
                 E::selectDirectionTo("PL"),
                 E::selectDirectionFrom("CH"),
                 E::selectDirectionTo("US"),
                 E::addDirectionsFields()}
            << "nl-1"
            << "inclusive:DE>US AT>PL CH>US" << true << false << ""
            << "";
        // Source and target must both match. The first delete names DE>PL while the map holds
        // DE>US, so nothing is removed; the second matches and leaves AT>PL. Deleting does not
        // bring the picker back.
        QTest::newRow("deleteDirection removes only the matching pair") << false
                                                                        << L{nl,
                                                                             E::selectDirectionFrom("DE"),
                                                                             E::selectDirectionTo("US"),
                                                                             E::deleteDirection("DE", "PL"),
                                                                             E::selectDirectionFrom("AT"),
                                                                             E::selectDirectionTo("PL"),
                                                                             E::deleteDirection("DE", "US")}
                                                                        << "nl-1"
                                                                        << "inclusive:AT>PL" << true << false << ""
                                                                        << "";
        // For a new rule the name lives in the editor state only. The configuration stays a plain
        // one, without an index or a routing.
        QTest::newRow("changeName on a new rule keeps the configuration")
            << false << L{nl, E::changeName("Home")} << "nl-1"
            << "none" << true << true << ""
            << "Home";
        // The row for DE takes the key CH, keeps its target US and stays in front of AT>PL.
        // Removing the entry and adding a new one would move it to the end and make the row jump
        // on the screen.
        QTest::newRow("changeSelectedDirectionsKey keeps the row's place")
            << false
            << L{nl,
                 E::selectDirectionFrom("DE"),
                 E::selectDirectionTo("US"),
                 E::selectDirectionFrom("AT"),
                 E::selectDirectionTo("PL"),
                 E::changeSelectedDirectionsKey("DE", "CH")}
            << "nl-1"
            << "inclusive:CH>US AT>PL" << true << false << ""
            << "";
        // Renaming DE to AT meets the existing AT>PL. A source can occur only once, so one entry
        // is left: AT keeps PL, and the target US of the renamed row is lost.
        QTest::newRow("changeSelectedDirectionsKey onto a used key keeps the replace rule")
            << false
            << L{nl,
                 E::selectDirectionFrom("DE"),
                 E::selectDirectionTo("US"),
                 E::selectDirectionFrom("AT"),
                 E::selectDirectionTo("PL"),
                 E::changeSelectedDirectionsKey("DE", "AT")}
            << "nl-1"
            << "inclusive:AT>PL" << true << false << ""
            << "";
        // Both rows have the target US, so changing by old value instead of by source would alter
        // DE as well. PL is not among CH's routes, which shows that this event stores the target
        // without consulting them.
        QTest::newRow("changeSelectedDirectionsValue changes only the named row")
            << false
            << L{nl,
                 E::selectDirectionFrom("DE"),
                 E::selectDirectionTo("US"),
                 E::selectDirectionFrom("CH"),
                 E::selectDirectionTo("US"),
                 E::changeSelectedDirectionsValue("CH", "PL")}
            << "nl-1"
            << "inclusive:DE>US CH>PL" << true << false << ""
            << "";
        // FR is in the map but as a bypass. The event leaves direct_out targets alone, so a bypass
        // cannot be turned into a direction this way.
        QTest::newRow("changeSelectedDirectionsValue on a bypass: nothing")
            << false << L{nl, E::selectBypass("FR"), E::changeSelectedDirectionsValue("FR", "US")} << "nl-1"
            << "inclusive:FR>direct_out" << false << true << ""
            << "";
        // Neither event creates a routing, in contrast to deleteBypass above.
        QTest::newRow("changeSelectedDirections* without routing: nothing")
            << false << L{nl, E::changeSelectedDirectionsKey("DE", "AT"), E::changeSelectedDirectionsValue("DE", "PL")}
            << "nl-1"
            << "none" << true << true << ""
            << "";
        // The pick is index 1 of NL, US, DE, so the server becomes us-1. The FR bypass is dropped
        // with the old map, but the picker it had hidden stays hidden.
        QTest::newRow("excludeAll: the picked server, exclusive, empty geo")
            << false << L{nl, E::selectBypass("FR"), E::excludeAll()} << "us-1"
            << "exclusive:" << false << true << ""
            << "";
        // excludeAll first makes an exclusive configuration on us-1. The server chosen afterwards
        // replaces it and turns the mode back to inclusive, and the empty map stays.
        QTest::newRow("a server after excludeAll makes a plain configuration inclusive")
            << false << L{E::excludeAll(), nl} << "nl-1"
            << "inclusive:" << true << true << ""
            << "";

        // No event is added, so this row fixes what init alone makes of an edited rule: both
        // pickers are visible, and the name comes from the rule.
        QTest::newRow("edit: the rule as it was opened") << true << L{} << "nl-1"
                                                         << "inclusive:FR>direct_out DE>US" << true << true << ""
                                                         << "rule 7";
        // An empty name is accepted as typed and does not fall back to the name the rule had when
        // it was opened.
        QTest::newRow("edit: changeName renames the rule") << true << L{E::changeName("")} << "nl-1"
                                                           << "inclusive:FR>direct_out DE>US" << true << true << ""
                                                           << "";
        // DE>US now points to the new server's own country, which the option lists would not
        // offer. Entries already in the map are kept all the same.
        QTest::newRow("edit: another server drops no entry") << true << L{E::selectServer(kUs)} << "us-1"
                                                             << "inclusive:FR>direct_out DE>US" << true << true << ""
                                                             << "rule 7";
        // excludeAll clears both original entries, which is why FR is gone at the end. DE>US is
        // added anew under the exclusive mode, and the change of server switches only the mode and
        // the server, not the map.
        QTest::newRow("edit: excludeAll, then a server: inclusive with the whole geo map")
            << true << L{E::excludeAll(), E::selectDirectionFrom("DE"), E::selectDirectionTo("US"), E::selectServer(kDe)}
            << "de-1"
            << "inclusive:DE>US" << true << false << ""
            << "rule 7";
    }
    void events() {
        QFETCH(bool, editing);
        QFETCH(QList<CreateRuleEvent>, events);
        RoutingStack s;
        s.listServers({kNl, kUs, kDe});
        s.setRoutes(kRoutes);
        const RuleEntity rule = ruleOf(7, kNl, "FR>direct_out DE>US");
        // The random pick is always the second server.
        auto bloc = openEditor(s, editing ? std::optional(rule) : std::nullopt, [](int) { return 1; });
        // The events are added one after another without waiting, so each row also relies on the
        // bloc handling them in order. The comparisons see the final state only.
        for (const CreateRuleEvent& event : events) bloc->add(event);
        settle();
        const CreateRuleState& st = bloc->state();
        QTEST(st.configEntity ? configOf(*st.configEntity).server.id : QString(), "server");
        QTEST(routingText(st), "routing");
        QTEST(st.withBypassField, "withBypassField");
        QTEST(st.withDirectionsFields, "withDirectionsFields");
        // An unset source and an empty one give the same text, so this column does not tell them
        // apart.
        QTEST(st.directionFrom.value_or(QString()), "directionFrom");
        QTEST(st.ruleName, "ruleName");
        QCOMPARE(st.showInfoCard, !(events.size() == 1 && events.first() == E::hideInfoCard()));
        // An edited rule stays a rule with its index; a new one stays plain.
        if (st.configEntity) {
            // asRule() gives null for a plain configuration. A failed comparison leaves the
            // function, so the two lines below never use a null pointer.
            QCOMPARE(asRule(*st.configEntity) != nullptr, editing);
            if (editing) QCOMPARE(asRule(*st.configEntity)->index, 7);
            // The name is held twice, in the state for the text field and in the rule itself.
            // changeName has to update both, or the saved rule would differ from what the form
            // shows.
            if (editing) QCOMPARE(asRule(*st.configEntity)->name, std::optional<QString>(st.ruleName));
        }
        // selectedDirections always mirrors the routing's directions.
        const auto& routing = st.configEntity ? configOf(*st.configEntity).routing : std::nullopt;
        // directions() leaves out the bypasses: for FR>direct_out DE>US both sides read DE>US.
        // With a routing present the mirror must be set even when it is empty, and without a
        // routing it must be unset.
        if (routing) {
            QVERIFY(st.selectedDirections);
            QCOMPARE(geoText(*st.selectedDirections), geoText(routing->directions()));
        } else {
            QVERIFY(!st.selectedDirections);
        }
        // None of the events in the table starts a load or a save, so the loading flag has to be
        // off and showMessage still on after every row.
        QVERIFY(!st.isLoading);
        QVERIFY(st.showMessage);
    }

    // Checks both ways of opening the editor on the same data: without a rule the form is empty,
    // with one the form takes over the rule, its name and its directions.
    void initForANewAndAnEditedRule() {
        RoutingStack s;
        s.listServers({kNl, kUs});
        s.setRoutes(kRoutes);
        auto fresh = openEditor(s);
        QCOMPARE(fresh->state().servers, (QList<RemoteVpnServerEntity>{kNl, kUs}));
        QCOMPARE(fresh->state().routes, kRoutes);
        QVERIFY(!fresh->state().configEntity);
        QVERIFY(!fresh->state().isEditing);
        QVERIFY(!fresh->state().selectedDirections);
        QVERIFY(fresh->state().toString().startsWith("CreateRuleState.initial(isLoading: false, showInfoCard: true"));

        // The name is removed by hand to cover a stored rule without one. The configuration must
        // keep it unset, while the state's ruleName reads as an empty string.
        RuleEntity unnamed = ruleOf(3, kUs, "DE>direct_out AT>PL");
        unnamed.name = std::nullopt;
        auto edited = openEditor(s, unnamed);
        QCOMPARE(edited->state().configEntity, std::optional<SelectedConfig>(unnamed));
        QVERIFY(edited->state().isEditing);
        QCOMPARE(edited->state().ruleName, QString());
        // Only the real direction is mirrored; DE>direct_out is a bypass and is left out.
        QCOMPARE(geoText(*edited->state().selectedDirections), QStringLiteral("AT>PL"));
    }

    // The available routes cannot be read: no servers, no routes, and the
    // rule is not taken over.
    void initFailureBehavesAsANewRule() {
        RoutingStack s;
        s.listServers({kNl});
        // The server list itself can be read here, so the empty list checked below shows that the
        // servers are discarded together with the routes. The editor still leaves the loading
        // state, otherwise openEditor() would time out.
        s.routesRemote->fail = true;
        auto bloc = openEditor(s, ruleOf(2, kNl, "DE>US"));
        QVERIFY(bloc->state().servers.isEmpty());
        QVERIFY(bloc->state().routes.isEmpty());
        QVERIFY(!bloc->state().configEntity);
        QVERIFY(!bloc->state().isEditing);
        // The failed read is silent: the state carries no failure that the screen could show.
        QVERIFY(!bloc->state().failure);
    }

    void excludeAllPicksWithTheRandomSource() {
        RoutingStack s;
        s.listServers({kNl, kUs, kDe});
        s.setRoutes(kRoutes);
        // The random source writes into this list by reference, so it is declared before the bloc
        // and outlives it.
        QList<int> bounds;
        auto bloc = openEditor(s, std::nullopt, [&bounds](int count) {
            bounds.append(count);
            return 2;
        });
        bloc->add(E::excludeAll());
        settle();
        // The source is asked exactly once, with the number of servers as its bound. The answer 2
        // is a zero-based position and selects kDe, the third server.
        QCOMPARE(bounds, QList<int>{3});
        QCOMPARE(bloc->state().configEntity,
                 std::optional<SelectedConfig>(ConfigRequestEntity{kDe, RoutingEntity{RoutingMode::exclusive, {}}, {}}));
        // An exclusive routing has an empty map, so the mirror is set and empty. Unset would mean
        // that there is no routing.
        QVERIFY(bloc->state().selectedDirections && bloc->state().selectedDirections->isEmpty());

        // An edited rule keeps its index, name and selection flag.
        auto edit = openEditor(s, ruleOf(4, kNl, "FR>direct_out", true), [](int) { return 0; });
        edit->add(E::excludeAll());
        settle();
        const RuleEntity* rule = asRule(*edit->state().configEntity);
        QVERIFY(rule);
        QCOMPARE(rule->index, 4);
        QCOMPARE(rule->isSelected, true);
        QVERIFY(rule->routing->mode == RoutingMode::exclusive);
        QVERIFY(rule->routing->geo.isEmpty());

        // Without servers nothing changes and nothing is drawn.
        RoutingStack empty;
        // The routes are set but no servers are listed, so the missing servers are the only reason
        // for excludeAll to do nothing. A draw with a bound of 0 would have no valid answer.
        empty.setRoutes(kRoutes);
        bool drawn = false;
        auto none = openEditor(empty, std::nullopt, [&drawn](int) {
            drawn = true;
            return 0;
        });
        // A copy of the whole state is kept, so the comparison also covers fields this test does
        // not name.
        const CreateRuleState before = none->state();
        none->add(E::excludeAll());
        settle();
        QCOMPARE(none->state(), before);
        QVERIFY(!drawn);
    }

    // The new index is taken over every stored rule, also a rule whose server
    // is not listed today.
    void saveNumbersOverEveryStoredRule_data() {
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("expected");
        QTest::newRow("no rules") << QList<int>{} << 1;
        // The new index is the highest one plus one: 1 and 3 give 4. The gap at 2 is not filled.
        QTest::newRow("1 and 3") << QList<int>{1, 3} << 4;
        // Counting only the rules with a listed server would see index 1 and hand out 2, which the
        // hidden rule already has. Counting all of them gives 3.
        QTest::newRow("1 listed, 2 on an unlisted server") << QList<int>{1, 2} << 3;
    }
    void saveNumbersOverEveryStoredRule() {
        QFETCH(QList<int>, stored);
        QFETCH(int, expected);
        RoutingStack s;
        s.listServers({kNl, kUs});
        s.setRoutes(kRoutes);
        // This server is never passed to listServers(), so a rule stored for it stays in the store
        // but cannot be matched to a listed server.
        const RemoteVpnServerEntity gone{QStringLiteral("gone-1"), QStringLiteral("SE"), false};
        for (int index : stored) {
            QVERIFY(s.run(s.routing->saveRule(ruleOf(index, index == 2 ? gone : kNl, ""))));
        }
        s.open();  // a new start: nothing in memory
        auto bloc = openEditor(s);
        QSignalSpy spy(bloc.get(), &BlocBase::stateChanged);
        bloc->add(E::selectServer(kUs));
        bloc->add(E::selectBypass("FR"));
        bloc->add(E::selectDirectionFrom("AT"));
        bloc->add(E::selectDirectionTo("PL"));
        bloc->add(E::saveRule());
        // The save runs over the store and finishes later, so the test waits for its outcome. The
        // settle() after it gives the event for the rule list time to arrive.
        QTRY_VERIFY(bloc->state().navigateToRuleList);
        settle();

        const QList<RuleModel> rules = s.storedRules();
        QCOMPARE(rules.size(), stored.size() + 1);
        // The new rule is expected at the end of the store, behind the rules saved above.
        const RuleModel saved = rules.last();
        QCOMPARE(saved.index, expected);
        // The stored rule refers to its server by id, in groupId.
        QCOMPARE(saved.groupId, kUs.id);
        QCOMPARE(saved.name, std::optional<QString>(QString()));  // no name typed
        // Saving a new rule does not make it the current one. That is what sets this flow apart
        // from editRule.
        QVERIFY(!saved.isSelected);
        // Bypasses and directions share one map, and the order of choice survives the way into the
        // store.
        QCOMPARE(geoText(saved.routing.geo), QStringLiteral("FR>direct_out AT>PL"));
        // The rule list is told to reload; the form is cleared.
        QCOMPARE(s.routingEvents, QList<RoutingEvent>{RoutingEvent::init()});
        QVERIFY(!bloc->state().configEntity);
        QVERIFY(!bloc->state().selectedDirections);
        QVERIFY(bloc->state().withBypassField);
        QVERIFY(!bloc->state().isLoading);
    }

    // The screen is asked to go to the rule list once, when a save succeeds;
    // a refused save does not ask.
    void ruleListIsRequestedOnceAfterASuccess() {
        RoutingStack s;
        s.listServers({kNl});
        s.setRoutes(kRoutes);
        s.routing->failSaveRule = true;
        auto bloc = openEditor(s);
        // The signal is watched apart from the navigateToRuleList flag: the flag is part of the
        // state, while the signal is the single request to the screen.
        QSignalSpy requested(bloc.get(), &CreateRuleBloc::ruleListRequested);
        bloc->add(E::selectServer(kNl));
        bloc->add(E::saveRule());
        QTRY_VERIFY(bloc->state().failure.has_value());
        QCOMPARE(requested.count(), 0);
        s.routing->failSaveRule = false;
        // Nothing is entered again before this second save, so it also shows that the refused one
        // kept the chosen server.
        bloc->add(E::saveRule());
        QTRY_VERIFY(bloc->state().navigateToRuleList);
        QCOMPARE(requested.count(), 1);
        // A further event publishes another state after the success. It must not repeat the
        // request, or the screen would navigate again while the user types.
        bloc->add(E::changeName("later"));
        settle();
        QCOMPARE(requested.count(), 1);
    }

    // What the direction rows read: each row with its own choices, in geo
    // order (the empty pair's source is AT and does not change them).
    void directionRowsCarryTheirOwnChoices() {
        RoutingStack s;
        s.listServers({kNl});
        s.setRoutes(kRoutes);
        auto bloc = openEditor(s);
        // Two complete pairs, DE>US and CH>US, followed by AT as the source of a pair without a
        // target. AT is not in the map yet and therefore still counts as free for the other rows.
        for (const auto& e : {E::selectServer(kNl), E::selectDirectionFrom("DE"), E::selectDirectionTo("US"),
                              E::addDirectionsFields(), E::selectDirectionFrom("CH"), E::selectDirectionTo("US"),
                              E::addDirectionsFields(), E::selectDirectionFrom("AT")})
            bloc->add(e);
        settle();
        RuleDirectionsModel* rows = bloc->directions();
        QCOMPARE(rows->rowCount(), 2);
        // Looks the role up by its name, the way a QML delegate addresses it, so the test also
        // fixes the role names.
        const auto role = [&](int row, const QByteArray& name) {
            return rows->data(rows->index(row), rows->roleNames().key(name));
        };
        QCOMPARE(role(0, "source").toString(), QStringLiteral("DE"));
        QCOMPARE(role(0, "target").toString(), QStringLiteral("US"));
        QCOMPARE(role(0, "sources").toStringList(), (QStringList{"DE", "AT"}));
        // DE's targets come from DE's own routes. Taken from the empty pair's source AT they would
        // be PL and US.
        QCOMPARE(role(0, "targets").toStringList(), QStringList{"US"});
        QCOMPARE(role(1, "source").toString(), QStringLiteral("CH"));
        QCOMPARE(role(1, "sources").toStringList(), (QStringList{"CH", "AT"}));
        QCOMPARE(role(1, "targets").toStringList(), QStringList{"US"});
        // The bloc's own target list serves the empty pair, so it follows AT and not one of the
        // rows.
        QCOMPARE(bloc->directionsTo(), (QStringList{"PL", "US"}));
    }

    // Each group of properties notifies only when one of its values changes.
    void groupsNotifyOnlyTheirChanges_data() {
        // "before" brings the editor to its starting point and is not observed, "events" is what
        // the spies see, and "notified" names the groups that must speak up. Groups left out must
        // stay silent.
        QTest::addColumn<QList<CreateRuleEvent>>("before");
        QTest::addColumn<QList<CreateRuleEvent>>("events");
        QTest::addColumn<QStringList>("notified");
        const QList<CreateRuleEvent> server{E::selectServer(kNl)};
        QTest::newRow("hint closed") << QList<CreateRuleEvent>{} << QList<CreateRuleEvent>{E::hideInfoCard()}
                                     << QStringList{"infoCard"};
        // The configuration of a new rule does not carry the name, so nothing but the rule group
        // may notify.
        QTest::newRow("name typed") << server << QList<CreateRuleEvent>{E::changeName("Work")} << QStringList{"rule"};
        QTest::newRow("server chosen") << QList<CreateRuleEvent>{} << server
                                       << QStringList{"selection", "bypasses", "directions"};
        QTest::newRow("source of the empty pair")
            << server << QList<CreateRuleEvent>{E::selectDirectionFrom("DE")} << QStringList{"directions"};
        // The bypass creates the routing and enters the same map as the directions, but no value
        // shown for the directions changes, so their group stays silent.
        QTest::newRow("bypass chosen") << server << QList<CreateRuleEvent>{E::selectBypass("FR")}
                                       << QStringList{"bypasses"};
        // The picker is already visible, so the event leads to an equal state. Not even the
        // general state notification may be sent.
        QTest::newRow("field already there") << server << QList<CreateRuleEvent>{E::addBypassField()} << QStringList{};
    }
    void groupsNotifyOnlyTheirChanges() {
        QFETCH(QList<CreateRuleEvent>, before);
        QFETCH(QList<CreateRuleEvent>, events);
        QFETCH(QStringList, notified);
        RoutingStack s;
        s.listServers({kNl, kUs});
        s.setRoutes(kRoutes);
        auto bloc = openEditor(s);
        // These events are settled before a spy exists, so their notifications cannot be mistaken
        // for those of the tested events.
        for (const auto& e : before) bloc->add(e);
        settle();
        // QSignalSpy can be neither copied nor moved, so the map holds pointers. Its keys are the
        // names used in the "notified" column, and a new group needs an entry here to be watched.
        const std::map<QString, std::unique_ptr<QSignalSpy>> spies = [&] {
            std::map<QString, std::unique_ptr<QSignalSpy>> out;
            out["loading"] = std::make_unique<QSignalSpy>(bloc.get(), &CreateRuleBloc::loadingChanged);
            out["infoCard"] = std::make_unique<QSignalSpy>(bloc.get(), &CreateRuleBloc::infoCardChanged);
            out["rule"] = std::make_unique<QSignalSpy>(bloc.get(), &CreateRuleBloc::ruleChanged);
            out["selection"] = std::make_unique<QSignalSpy>(bloc.get(), &CreateRuleBloc::selectionChanged);
            out["bypasses"] = std::make_unique<QSignalSpy>(bloc.get(), &CreateRuleBloc::bypassesChanged);
            out["directions"] = std::make_unique<QSignalSpy>(bloc.get(), &CreateRuleBloc::directionsChanged);
            return out;
        }();
        QSignalSpy states(bloc.get(), &BlocBase::stateChanged);
        for (const auto& e : events) bloc->add(e);
        settle();
        QStringList seen;
        // Only whether a group notified is recorded, not how often. std::map walks its keys in
        // sorted order, so the names in "seen" come out sorted.
        for (const auto& [name, spy] : spies) {
            if (spy->count() > 0) seen.append(name);
        }
        // The rows list the groups in free order, so they are sorted to match: selection,
        // bypasses, directions becomes bypasses, directions, selection.
        notified.sort();
        QCOMPARE(seen, notified);
        // The whole-state notification goes on as before.
        QCOMPARE(states.count() > 0, !notified.isEmpty());
    }

    // The lists keep their rows: a new target changes its row's roles only,
    // a new direction is one insert, the server list stays as it is.
    void listsChangeInPlace() {
        // Views keep their delegates, and with them focus and open popups, only while rows change
        // in place. The signals of the two models are therefore counted, not just their contents
        // compared.
        RoutingStack s;
        s.listServers({kNl, kUs});
        s.setRoutes(kRoutes);
        auto bloc = openEditor(s);
        for (const auto& e : {E::selectServer(kNl), E::selectDirectionFrom("DE"), E::selectDirectionTo("US"),
                              E::addDirectionsFields(), E::selectDirectionFrom("AT"), E::selectDirectionTo("US")})
            bloc->add(e);
        settle();
        // Both pointers and the spies on them are used across all the changes below, so the bloc
        // has to update these same model objects and not replace them.
        RuleDirectionsModel* directions = bloc->directions();
        RuleServersModel* servers = bloc->servers();
        QCOMPARE(directions->rowCount(), 2);
        QCOMPARE(servers->rowCount(), 2);
        QSignalSpy changed(directions, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(directions, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(directions, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(directions, &QAbstractItemModel::modelReset);
        QSignalSpy serverChanges(servers, &QAbstractItemModel::dataChanged);
        QSignalSpy serverResets(servers, &QAbstractItemModel::modelReset);
        QSignalSpy serverRemovals(servers, &QAbstractItemModel::rowsRemoved);

        // The directions are DE>US and AT>US at this point, so row 1 is the one that changes. From
        // here on the test calls the bloc's methods directly instead of adding events.
        bloc->changeDirectionTo(QStringLiteral("AT"), QStringLiteral("PL"));
        settle();
        QCOMPARE(changed.count(), 1);
        // dataChanged carries the first and the last changed index. Both must be row 1, which
        // shows that DE in row 0 was left untouched.
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);
        // The third argument lists the changed roles. The target must be among them and the source
        // must not, since AT is still the source.
        QVERIFY(changed.first().at(2).value<QList<int>>().contains(RuleDirectionsModel::TargetRole));
        QVERIFY(!changed.first().at(2).value<QList<int>>().contains(RuleDirectionsModel::SourceRole));
        QCOMPARE(directions->data(directions->index(1), RuleDirectionsModel::TargetRole).toString(),
                 QStringLiteral("PL"));

        bloc->addDirectionsFields();
        bloc->selectDirectionFrom(QStringLiteral("CH"));
        bloc->selectDirectionTo(QStringLiteral("US"));
        settle();
        // rowsInserted carries the parent, the first row and the last row. The first row is 2, so
        // CH>US was appended after the two existing rows.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 2);
        bloc->deleteDirection(QStringLiteral("DE"), QStringLiteral("US"));
        settle();
        // Row 0 held DE>US, and exactly that row is removed. The dataChanged count is not checked
        // again, because freeing DE changes the source choices of the rows that remain.
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 0);
        QCOMPARE(reset.count(), 0);
        QCOMPARE(serverChanges.count() + serverResets.count() + serverRemovals.count(), 0);
    }

    void saveTakesTheNameAsTyped() {
        RoutingStack s;
        s.listServers({kNl});
        s.setRoutes(kRoutes);
        auto bloc = openEditor(s);
        bloc->add(E::selectServer(kNl));
        bloc->add(E::changeName("Work"));
        bloc->add(E::saveRule());
        QTRY_VERIFY(bloc->state().navigateToRuleList);
        QCOMPARE(s.storedRules().last().name, std::optional<QString>(QStringLiteral("Work")));
        // The form is cleared after the save, so the typed name does not carry over into the next
        // rule.
        QCOMPARE(bloc->state().ruleName, QString());
    }

    void saveAfterExcludeAll() {
        RoutingStack s;
        s.listServers({kNl, kUs});
        s.setRoutes(kRoutes);
        // Index 1 of NL, US is kUs, which the stored groupId must match.
        auto bloc = openEditor(s, std::nullopt, [](int) { return 1; });
        bloc->add(E::excludeAll());
        // The save is added straight after excludeAll, so it has to see that event's result. An
        // exclusive routing with an empty map counts as complete and is stored as it is.
        bloc->add(E::saveRule());
        QTRY_VERIFY(bloc->state().navigateToRuleList);
        const RuleModel saved = s.storedRules().last();
        QCOMPARE(saved.groupId, kUs.id);
        QVERIFY(saved.routing.mode == RoutingMode::exclusive);
        QVERIFY(saved.routing.geo.isEmpty());
    }

    // Without a configuration, or with a server that is not listed, a save
    // does nothing: no loading state, nothing stored.
    void saveWithoutAListedServerDoesNothing() {
        RoutingStack s;
        s.listServers({kNl});
        s.setRoutes(kRoutes);
        auto bloc = openEditor(s);
        QSignalSpy spy(bloc.get(), &BlocBase::stateChanged);
        // The first save finds no configuration at all; the second, below, finds one whose server
        // is not in the loaded list.
        bloc->add(E::saveRule());
        bloc->add(E::selectServer(kUs));  // not among the loaded servers
        bloc->add(E::saveRule());
        // An event that does nothing leaves no state to wait for, so the test lets everything run
        // and then counts.
        settle();
        QCOMPARE(spy.count(), 1);  // the server only
        QVERIFY(s.storedRules().isEmpty());
        QVERIFY(s.routingEvents.isEmpty());
    }

    // A refused save ends the loading state with the failure and keeps the
    // form; a failed read of the stored rules counts as none.
    void saveFailures() {
        RoutingStack s;
        s.listServers({kNl});
        s.setRoutes(kRoutes);
        s.routing->failSaveRule = true;
        // The refusal is switched on before the editor opens. Opening does not save anything and
        // is not affected by it.
        auto bloc = openEditor(s);
        QSignalSpy spy(bloc.get(), &BlocBase::stateChanged);
        bloc->add(E::selectServer(kNl));
        bloc->add(E::changeName("Kept"));
        bloc->add(E::saveRule());
        QTRY_VERIFY(bloc->state().failure.has_value());
        QCOMPARE(*bloc->state().failure, diskFull());
        QVERIFY(!bloc->state().isLoading);
        QVERIFY(!bloc->state().navigateToRuleList);
        QCOMPARE(bloc->state().ruleName, QStringLiteral("Kept"));
        QVERIFY(bloc->state().configEntity);
        // Nothing was stored, so the rule list has no reason to reload and must not be told to.
        QVERIFY(s.routingEvents.isEmpty());

        // The user tries again.
        s.routing->failSaveRule = false;
        // The server and the name are still in the form, so the save is repeated without entering
        // them again.
        bloc->add(E::saveRule());
        QTRY_VERIFY(bloc->state().navigateToRuleList);
        QCOMPARE(s.storedRules().last().name, std::optional<QString>(QStringLiteral("Kept")));
    }

    // Editing the selected rule and another one: the edited rule becomes the
    // current configuration, survives a restart, and the main screen hears of it.
    void editMakesTheRuleCurrent_data() {
        // The setup below selects rule 1. In the first row the selection stays where it is, in the
        // second it has to move from rule 1 to rule 2.
        QTest::addColumn<int>("edited");
        QTest::newRow("the selected rule") << 1;
        QTest::newRow("another rule") << 2;
    }
    void editMakesTheRuleCurrent() {
        QFETCH(int, edited);
        RoutingStack s;
        s.listServers({kNl, kUs});
        s.setRoutes(kRoutes);
        QVERIFY(s.run(s.routing->saveRule(ruleOf(1, kNl, "FR>direct_out"))));
        QVERIFY(s.run(s.routing->saveRule(ruleOf(2, kUs, "DE>direct_out"))));
        QVERIFY(s.run(SelectRequestConfigUseCase(s.servers, s.routing).call(ruleOf(1, kNl, "FR>direct_out"))));
        // The rule is taken from the list, as the rule screen would hand it over, so it carries
        // what is stored for it. The position edited - 1 relies on the rules being listed in the
        // order 1, 2.
        const QList<RuleEntity> listed = s.run(GetRulesUseCase(s.routing, s.servers).call());
        const RuleEntity original = listed.at(edited - 1);

        auto bloc = openEditor(s, original);
        s.serverEvents.clear();  // the routing page announced by the first save
        bloc->add(E::changeName("Renamed"));
        bloc->add(E::selectDirectionFrom("AT"));
        bloc->add(E::selectDirectionTo("PL"));
        bloc->add(E::editRule());
        QTRY_VERIFY(bloc->state().navigateToRuleList);
        settle();
        QCOMPARE(s.routingEvents, QList<RoutingEvent>{RoutingEvent::init()});

        // Sent to the main screen.
        QCOMPARE(s.serverEvents.size(), 1);
        // get_if gives null when the event is of another kind, which the next line turns into a
        // failure.
        const auto* sent = std::get_if<ServicePlanEvent::ChangeRequestConfig>(&s.serverEvents.first().value);
        QVERIFY(sent);
        const std::optional<SelectedConfig> sentConfig = selectedConfigFrom(sent->requestConfig);
        QVERIFY(sentConfig);
        const RuleEntity* sentRule = asRule(*sentConfig);
        QVERIFY(sentRule);
        QCOMPARE(sentRule->index, edited);
        QCOMPARE(sentRule->name, std::optional<QString>(QStringLiteral("Renamed")));

        // Stored, selected alone, and read back at the next start.
        QList<int> selected;
        for (const RuleModel& m : s.storedRules()) {
            if (m.isSelected) selected.append(m.index);
            // The map is appended to: rule 1 reads FR>direct_out AT>PL and rule 2 DE>direct_out
            // AT>PL.
            if (m.index == edited) QCOMPARE(geoText(m.routing.geo).endsWith("AT>PL"), true);
        }
        // Comparing the whole list proves two things at once: the edited rule is selected, and the
        // one selected before no longer is.
        QCOMPARE(selected, QList<int>{edited});
        // Opening the stack again drops what is held in memory, so the configuration read next can
        // only come from the store.
        s.open();
        const auto current = s.run(s.servers->getConfigRequest());
        QVERIFY(current && asRule(*current));
        QCOMPARE(asRule(*current)->index, edited);
        QCOMPARE(asRule(*current)->name, std::optional<QString>(QStringLiteral("Renamed")));
    }

    // A refused edit reports the failure of the first refused write; the
    // main screen hears of the edited rule only when it is the current one.
    void editFailures_data() {
        // The first two columns choose which write is refused. The third decides whether the
        // edited rule is rule 1, which the setup makes current, or rule 2.
        QTest::addColumn<bool>("failChange");
        QTest::addColumn<bool>("failSelect");
        QTest::addColumn<bool>("editCurrent");
        QTest::newRow("rule write refused, current rule") << true << false << true;
        QTest::newRow("rule write refused, other rule") << true << false << false;
        // The rule itself can be written here, and the failure comes from the later step of
        // selecting it. The editor must report it just the same and stay open.
        QTest::newRow("selection write refused") << false << true << false;
    }
    void editFailures() {
        QFETCH(bool, failChange);
        QFETCH(bool, failSelect);
        QFETCH(bool, editCurrent);
        RoutingStack s;
        s.listServers({kNl, kUs});
        s.setRoutes(kRoutes);
        QVERIFY(s.run(s.routing->saveRule(ruleOf(1, kNl, ""))));
        QVERIFY(s.run(s.routing->saveRule(ruleOf(2, kUs, ""))));
        QVERIFY(s.run(SelectRequestConfigUseCase(s.servers, s.routing).call(ruleOf(1, kNl, ""))));
        // The stored selection is kept as raw text, taken after rule 1 was selected, so that any
        // later write to it shows up in the comparison.
        const QString storedSelection = QString::fromStdString(s.store->value("config_request")->dump());
        // The refusals are switched on only now, because the setup above needs the same store to
        // accept its rules and its selection.
        s.routing->failChangeRule = failChange;
        s.routing->failSelectRule = failSelect;

        // The selection flag is passed along, so the edited rule matches its stored state: set for
        // rule 1, unset for rule 2.
        auto bloc = openEditor(s, ruleOf(editCurrent ? 1 : 2, editCurrent ? kNl : kUs, "", editCurrent));
        s.serverEvents.clear();  // the routing page announced by the first save
        bloc->add(E::changeName("Typed"));
        bloc->add(E::editRule());
        QTRY_VERIFY(bloc->state().failure.has_value());
        QCOMPARE(*bloc->state().failure, diskFull());
        QVERIFY(!bloc->state().navigateToRuleList);
        QVERIFY(!bloc->state().isLoading);
        QCOMPARE(bloc->state().ruleName, QStringLiteral("Typed"));
        QVERIFY(s.routingEvents.isEmpty());
        // The selection stored before stays.
        QCOMPARE(QString::fromStdString(s.store->value("config_request")->dump()), storedSelection);
        // The selection in memory must not run ahead of the store either: rule 1 stays current in
        // every row.
        QCOMPARE(asRule(*s.appUser->configRequestEntity)->index, 1);
        // The handler has finished (the bus event follows the failure in the
        // same turn); deliver what the bus holds.
        settle();
        QCOMPARE(s.serverEvents.size(), editCurrent ? 1 : 0);
    }

    void editRuleOnANewRuleDoesNothing() {
        RoutingStack s;
        s.listServers({kNl});
        s.setRoutes(kRoutes);
        auto bloc = openEditor(s);
        // A server is chosen first, so a configuration exists. What stops editRule is that it is a
        // plain one and not a rule.
        bloc->add(E::selectServer(kNl));
        settle();
        const CreateRuleState before = bloc->state();
        bloc->add(E::editRule());
        settle();
        // Equality of the whole state rules out a loading state left on, a failure and a request
        // to leave the editor.
        QCOMPARE(bloc->state(), before);
    }
};

// The tests need no window, only an event loop for the queued work. The include of the .moc file
// at the end is required because a class with Q_OBJECT is defined in this source file and not in a
// header.
NORVANE_TEST_GUILESS_MAIN(TstCreateRuleBloc)

}  // namespace tst_create_rule_bloc
#include "tst_create_rule_bloc.moc"
