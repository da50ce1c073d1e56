// The split-routing screens in a real window, in English and Arabic, over the
// local backend (servers DE, NL, FR, US, JP; its routes map): the
// introduction stores "routing-empty", the empty pages, a rule created
// (server NL, a bypass, a direction) that appears as card 1 and in the server
// list, edited, and deleted by a swipe toward the start (the action pane on
// the mirrored side in Arabic); the server picker stays open after a choice;
// the editor by keyboard alone, every stop named; a rule card deleted from
// the keyboard (Delete, or the context-menu key and the action it reveals).
#include "tests/screens/screen_harness.h"

#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "core/services/storage/preferences_store.h"
#include "features/routing/domain/repositories/routing_repository.h"
#include "features/shared/domain/entities/rule_entity.h"
#include "features/shared/presentation/countries/country_table.h"
#include "l10n/s.h"
#include "support/coro.h"
#include "support/events.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QTest>
#include "support/test_main.h"

namespace tst_routing_screens {

using screens::HarnessOptions;
using screens::ScreenHarness;

namespace {

// The editor has loaded the servers and the routes.
bool editorLoaded(ScreenHarness& h) {
    QQuickItem* field = h.waitFor(QStringLiteral("serverField"));
    return field &&
           QTest::qWaitFor(
               [&] {
                   auto* servers = field->property("servers").value<QAbstractItemModel*>();
                   return servers && servers->rowCount() > 0;
               },
               15000) &&
           h.waitUntilGone(QStringLiteral("loadingLayer"));
}

std::optional<QString> storedRoutingPage(ScreenHarness& h) {
    auto prefs = h.registry().get<SharedPreferencesAsync>();
    return testsupport::run(prefs->getString(QStringLiteral("routing_page")));
}

std::pair<QAccessible::Role, QString> accessibleOf(QQuickItem* item) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
    if (!iface) return {QAccessible::NoRole, QString()};
    return {iface->role(), iface->text(QAccessible::Name)};
}

QString countryName(const char* code) {
    return CountryTable::instance().name(QString::fromLatin1(code));
}

// Chooses `code` in the named country field: opens its menu, taps the option.
bool chooseCountry(ScreenHarness& h, const QString& field, const char* code) {
    QQuickItem* item = h.waitFor(field);
    const bool offered =
        item &&
        QTest::qWaitFor([&] { return item->property("options").toStringList().contains(QLatin1String(code)); }, 15000);
    if (!offered) return false;
    // Focused first: the page scrolls it into view.
    item->forceActiveFocus(Qt::TabFocusReason);
    const QString option = QStringLiteral("countryOption:") + QLatin1String(code);
    return h.click(field) && h.waitFor(option) && h.click(option) && h.waitUntilGone(QStringLiteral("countryMenu"));
}

// Drags the item's middle horizontally by `dx`, in small steps, as a finger.
void drag(ScreenHarness& h, QQuickItem* item, qreal dx) {
    const QPoint start = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mousePress(h.window(), Qt::LeftButton, Qt::NoModifier, start);
    const int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        QTest::mouseMove(h.window(), start + QPoint(qRound(dx * i / steps), 0), 16);
    }
    QTest::mouseRelease(h.window(), Qt::LeftButton, Qt::NoModifier, start + QPoint(qRound(dx), 0), 16);
}

}  // namespace

class TstRoutingScreens : public QObject {
    Q_OBJECT

    static void languages() { screens::addLanguageRows(true); }

    static bool openMain(ScreenHarness& h) { return h.openMainScreen(); }

    static HarnessOptions options(const QString& language) { return HarnessOptions::signedInUser(language); }

private slots:
    // The introduction stores "routing-empty" as the routing page; the empty
    // page and an empty rule list show their texts; each create button opens
    // the editor.
    void introductionAndEmptyStates_data() { languages(); }
    void introductionAndEmptyStates() {
        QFETCH(QString, language);
        QFETCH(bool, mirrored);
        ScreenHarness h(options(language));
        QVERIFY(openMain(h));
        QCOMPARE(h.mirrored(), mirrored);
        const S& s = S::current();
        QCOMPARE(storedRoutingPage(h), std::nullopt);

        QVERIFY(h.router()->pushNamed(QStringLiteral("routing")));
        QVERIFY(h.waitFor(QStringLiteral("firstRoutingPage")));
        QVERIFY(h.find(QStringLiteral("routingShell")));
        QTRY_COMPARE(storedRoutingPage(h), std::optional<QString>(QStringLiteral("routing-empty")));
        QCOMPARE(h.text(QStringLiteral("firstRoutingCreateButton")), s.routingOnboardingButtonTitle());
        QVERIFY(h.click(QStringLiteral("firstRoutingCreateButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("create-rule")));
        QVERIFY(h.waitFor(QStringLiteral("serverField")));

        QVERIFY(h.router()->goNamed(QStringLiteral("main")));
        QVERIFY(h.router()->pushNamed(QStringLiteral("routing-empty")));
        QVERIFY(h.waitFor(QStringLiteral("emptyRoutingPage")));
        QCOMPARE(h.text(QStringLiteral("emptyRoutingTitle")), s.networkCustomRoutingTitle());
        QVERIFY(h.find(QStringLiteral("emptyRoutingCard")));
        QCOMPARE(h.text(QStringLiteral("emptyRoutingCreateButton")), s.routingCustomRoutingCreateNewRule());
        QVERIFY(h.click(QStringLiteral("emptyRoutingCreateButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("create-rule")));

        QVERIFY(h.router()->goNamed(QStringLiteral("main")));
        QVERIFY(h.router()->pushNamed(QStringLiteral("rules")));
        QVERIFY(h.waitFor(QStringLiteral("rulesEmpty")));
        QCOMPARE(h.text(QStringLiteral("rulesEmpty")), s.routingEmptyList());
        QVERIFY(!h.find(QStringLiteral("rulesList")));
    }

    // A rule from the empty list to card 1, into the server list, edited,
    // and swiped away.
    void createEditAndDeleteARule_data() { languages(); }
    void createEditAndDeleteARule() {
        QFETCH(QString, language);
        QFETCH(bool, mirrored);
        ScreenHarness h(options(language));
        QVERIFY(openMain(h));
        const S& s = S::current();

        QVERIFY(h.router()->pushNamed(QStringLiteral("rules")));
        QVERIFY(h.waitFor(QStringLiteral("rulesEmpty")));
        QVERIFY(h.click(QStringLiteral("rulesCreateButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("create-rule")));

        // A fresh editor: the hint, the name and server sections, "Create".
        QVERIFY(editorLoaded(h));
        QVERIFY(h.find(QStringLiteral("ruleHintCard")));
        QVERIFY(!h.find(QStringLiteral("bypassSection")));
        QVERIFY(!h.find(QStringLiteral("directionSection")));
        QCOMPARE(h.text(QStringLiteral("saveRuleButton")), s.customRoutingCreateButtonTitle());
        QCOMPARE(h.text(QStringLiteral("serverFieldText")), s.customRoutingSelectedCountry());

        // The name keeps its cursor while the state repeats it.
        QVERIFY(h.type(QStringLiteral("ruleNameField"), QStringLiteral("Home")));
        QQuickItem* nameInput = h.textInput(QStringLiteral("ruleNameField"));
        h.key(Qt::Key_Left);
        h.key(Qt::Key_Left);
        QTest::keyClick(h.window(), 'X');
        QQuickItem* page = h.find(QStringLiteral("createRulePage"));
        QTRY_COMPARE(page->property("ruleName").toString(), QStringLiteral("HoXme"));
        // The state's repetition of the name reaches the field through queued events.
        testsupport::drainPostedEvents();
        QCOMPARE(nameInput->property("text").toString(), QStringLiteral("HoXme"));
        QCOMPARE(nameInput->property("cursorPosition").toInt(), 3);
        // A tap outside the controls takes the focus from the field.
        QVERIFY(nameInput->hasActiveFocus());
        QVERIFY(h.click(QStringLiteral("nameLabel")));
        QTRY_VERIFY(!nameInput->hasActiveFocus());

        // The server picker: 0.87 of the window, open after a choice.
        QVERIFY(h.click(QStringLiteral("serverField")));
        QQuickItem* sheet = h.waitFor(QStringLiteral("serverSheet"));
        QVERIFY(sheet);
        QCOMPARE(qRound(sheet->height()), qRound(h.window()->height() * 0.87));
        QVERIFY(h.find(QStringLiteral("excludeAllRow")));
        // The rows are drawn in the editor's black-and-white theme.
        QCOMPARE(h.find(QStringLiteral("serverItemName"))->property("color").value<QColor>(), QColor(Qt::black));
        QVERIFY(h.click(QStringLiteral("serverRow:nl-ams-1")));
        QTRY_COMPARE(h.text(QStringLiteral("serverFieldText")), countryName("NL"));
        testsupport::drainPostedEvents();
        QVERIFY(h.find(QStringLiteral("serverSheet")));
        QVERIFY(h.find(QStringLiteral("serverRow:nl-ams-1"))->property("selected").toBool());
        h.key(Qt::Key_Escape);
        QVERIFY(h.waitUntilGone(QStringLiteral("serverSheet")));

        // A bypass and a direction.
        QVERIFY(h.waitFor(QStringLiteral("bypassSection")));
        QVERIFY(chooseCountry(h, QStringLiteral("bypassPicker"), "FR"));
        QVERIFY(h.waitFor(QStringLiteral("bypassRow:FR")));
        QVERIFY(h.waitUntilGone(QStringLiteral("bypassPicker")));
        QVERIFY(h.find(QStringLiteral("addBypassButton"))->isEnabled());
        QVERIFY(!h.find(QStringLiteral("addDirectionButton"))->isEnabled());
        QVERIFY(chooseCountry(h, QStringLiteral("directionFromPicker"), "DE"));
        QVERIFY(chooseCountry(h, QStringLiteral("directionToPicker"), "FR"));
        QVERIFY(h.waitFor(QStringLiteral("directionSource:DE")));
        QVERIFY(h.waitUntilGone(QStringLiteral("directionFromPicker")));
        QVERIFY(h.find(QStringLiteral("addDirectionButton"))->isEnabled());

        // Created: card 1 on the rule list.
        QVERIFY(h.click(QStringLiteral("saveRuleButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("rules")));
        QVERIFY(h.waitFor(QStringLiteral("ruleCard:1")));
        QTRY_COMPARE(h.text(QStringLiteral("ruleTitle")), QStringLiteral("HoXme"));
        QVERIFY(!h.find(QStringLiteral("ruleCard:2")));

        // The server list offers it, and it can be selected there.
        QVERIFY(h.router()->pushNamed(QStringLiteral("servers")));
        QVERIFY(h.waitFor(QStringLiteral("ruleRow_1")));
        QCOMPARE(h.text(QStringLiteral("ruleItemTitle")), QStringLiteral("HoXme"));
        QVERIFY(h.click(QStringLiteral("ruleRow_1")));
        QTRY_VERIFY(h.find(QStringLiteral("ruleItemMark"))->property("selected").toBool());
        QVERIFY(h.router()->pop());
        QVERIFY(h.waitForRoute(QStringLiteral("rules")));

        // Edited: the editor opens on the rule; a new name, no bypass.
        QVERIFY(h.click(QStringLiteral("ruleSettings")));
        QVERIFY(h.waitForRoute(QStringLiteral("create-rule")));
        QVERIFY(editorLoaded(h));
        QVERIFY(h.waitFor(QStringLiteral("bypassRow:FR")));
        QVERIFY(h.find(QStringLiteral("directionSource:DE")));
        QCOMPARE(h.text(QStringLiteral("saveRuleButton")), s.customRoutingSaveButtonTitle());
        QCOMPARE(h.text(QStringLiteral("serverFieldText")), countryName("NL"));
        QCOMPARE(h.textInput(QStringLiteral("ruleNameField"))->property("text").toString(), QStringLiteral("HoXme"));
        QVERIFY(h.type(QStringLiteral("ruleNameField"), QStringLiteral(" 2")));
        QVERIFY(h.click(QStringLiteral("bypassDelete:FR")));
        QVERIFY(h.waitUntilGone(QStringLiteral("bypassRow:FR")));
        QVERIFY(h.click(QStringLiteral("saveRuleButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("rules")));
        QTRY_COMPARE(h.text(QStringLiteral("ruleTitle")), QStringLiteral("HoXme 2"));

        // Swiped toward the start: the delete action on the end side.
        QQuickItem* card = h.waitFor(QStringLiteral("ruleCard:1"));
        QVERIFY(!h.find(QStringLiteral("ruleDelete")));
        drag(h, card, mirrored ? card->width() / 3 : -card->width() / 3);
        QQuickItem* action = h.waitFor(QStringLiteral("ruleDelete"));
        QVERIFY(action);
        QVERIFY(h.waitUntilAtRest(action));
        const QRectF actionRect = h.sceneRect(QStringLiteral("ruleDelete"));
        QCOMPARE(actionRect.center().x() < h.window()->width() / 2.0, mirrored);
        QVERIFY(h.click(QStringLiteral("ruleDelete")));
        QVERIFY(h.waitFor(QStringLiteral("rulesEmpty")));
        QTRY_COMPARE(storedRoutingPage(h), std::optional<QString>(QStringLiteral("routing-empty")));
    }

    // The editor by keyboard: every stop has a name; Space opens the server
    // picker, Enter chooses, the picker stays open, Escape closes it; Space
    // opens a country menu, Down and Enter choose.
    void editorByKeyboard_data() { languages(); }
    void editorByKeyboard() {
        QFETCH(QString, language);
        ScreenHarness h(options(language));
        QVERIFY(openMain(h));
        const S& s = S::current();
        QVERIFY(h.router()->pushNamed(QStringLiteral("create-rule")));
        QVERIFY(editorLoaded(h));
        QQuickItem* serverField = h.find(QStringLiteral("serverField"));
        h.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(h.window()));

        QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
        // The Tab walk: back, hint close, name, server field, Create.
        QList<std::pair<QAccessible::Role, QString>> stops;
        for (int i = 0; i < 5; ++i) {
            h.key(Qt::Key_Tab);
            QQuickItem* focused = h.window()->activeFocusItem();
            QVERIFY(focused);
            stops.append(accessibleOf(focused));
            QVERIFY2(!stops.last().second.isEmpty(), qPrintable(QString::number(i)));
        }
        QCOMPARE(stops.at(2), std::make_pair(QAccessible::EditableText, s.customRoutingNameTitle()));
        QVERIFY(stops.at(3).second.startsWith(s.customRoutingMainServerTitle()));
        QCOMPARE(stops.at(4), std::make_pair(QAccessible::Button, s.customRoutingCreateButtonTitle()));

        // The server picker: Space opens it on "Exclude all"; Tab, Enter.
        serverField->forceActiveFocus(Qt::TabFocusReason);
        h.key(Qt::Key_Space);
        QVERIFY(h.waitFor(QStringLiteral("serverSheet")));
        QTRY_COMPARE(h.window()->activeFocusItem(), h.find(QStringLiteral("excludeAllRow")));
        QCOMPARE(accessibleOf(h.window()->activeFocusItem()).second, s.customRoutingMainServerExcludeAllTitle());
        h.key(Qt::Key_Tab);
        QQuickItem* firstServer = h.window()->activeFocusItem();
        QCOMPARE(firstServer, h.find(QStringLiteral("serverRow:de-fra-1")));
        QCOMPARE(accessibleOf(firstServer).second, countryName("DE"));
        h.key(Qt::Key_Return);
        QTRY_COMPARE(h.text(QStringLiteral("serverFieldText")), countryName("DE"));
        QVERIFY(h.find(QStringLiteral("serverSheet")));
        h.key(Qt::Key_Escape);
        QVERIFY(h.waitUntilGone(QStringLiteral("serverSheet")));
        QTRY_VERIFY(serverField->hasActiveFocus());

        // The bypass picker: the next stops, each named.
        QVERIFY(h.waitFor(QStringLiteral("bypassPicker")));
        h.key(Qt::Key_Tab);
        QQuickItem* picker = h.window()->activeFocusItem();
        QCOMPARE(picker, h.find(QStringLiteral("bypassPicker")));
        QCOMPARE(accessibleOf(picker).second, s.customRoutingSelectedCountry());
        h.key(Qt::Key_Space);
        QVERIFY(h.waitFor(QStringLiteral("countryMenu")));
        QTRY_COMPARE(h.window()->activeFocusItem(), h.find(QStringLiteral("countryOption:DE")));
        h.key(Qt::Key_Down);
        QCOMPARE(h.window()->activeFocusItem(), h.find(QStringLiteral("countryOption:NL")));
        h.key(Qt::Key_Return);
        QVERIFY(h.waitFor(QStringLiteral("bypassRow:NL")));
        // The rest of the form, each stop named.
        QSet<QQuickItem*> seen;
        for (int i = 0; i < 12; ++i) {
            h.key(Qt::Key_Tab);
            QQuickItem* focused = h.window()->activeFocusItem();
            QVERIFY(focused);
            if (seen.contains(focused)) break;
            seen.insert(focused);
            QVERIFY2(!accessibleOf(focused).second.isEmpty(), qPrintable(focused->objectName()));
        }
        QVERIFY(seen.contains(h.find(QStringLiteral("bypassDelete:NL"))));
        QVERIFY(seen.contains(h.find(QStringLiteral("directionFromPicker"))));
        QAccessible::installUpdateHandler(nullptr);
    }

    // A rule card takes the focus with Tab (named by its title); Delete
    // deletes it at once; the context-menu key slides it open and puts the
    // focus on the action, "Delete: <name>", which Escape puts back and
    // Space presses.
    void ruleDeletedFromTheKeyboard_data() { languages(); }
    void ruleDeletedFromTheKeyboard() {
        QFETCH(QString, language);
        QFETCH(bool, mirrored);
        ScreenHarness h(options(language));
        QVERIFY(openMain(h));
        const S& s = S::current();
        const RemoteVpnServerEntity nl{QStringLiteral("nl-ams-1"), QStringLiteral("NL"), false};
        const RemoteVpnServerEntity de{QStringLiteral("de-fra-1"), QStringLiteral("DE"), false};
        auto routing = h.registry().get<RoutingRepository>();
        QVERIFY(testsupport::run(routing->saveRule(RuleEntity(ConfigRequestEntity{nl, std::nullopt, {}}, 1,
                                                              QStringLiteral("Work"), false)))
                    .has_value());
        QVERIFY(testsupport::run(
                    routing->saveRule(RuleEntity(ConfigRequestEntity{de, std::nullopt, {}}, 2, QString(), false)))
                    .has_value());
        QVERIFY(h.router()->pushNamed(QStringLiteral("rules")));
        QQuickItem* work = h.waitFor(QStringLiteral("ruleCard:1"));
        QQuickItem* unnamed = h.waitFor(QStringLiteral("ruleCard:2"));
        QVERIFY(work && unnamed);
        h.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(h.window()));
        QAccessible::installUpdateHandler([](QAccessibleEvent*) {});

        for (int i = 0; i < 20 && h.window()->activeFocusItem() != unnamed; ++i) h.key(Qt::Key_Tab);
        QCOMPARE(h.window()->activeFocusItem(), unnamed);
        QCOMPARE(accessibleOf(unnamed).second, s.routingUnnamedRule());
        QVERIFY(h.find(QStringLiteral("ruleCardFocusRing")));
        h.key(Qt::Key_Delete);
        QVERIFY(h.waitUntilGone(QStringLiteral("ruleCard:2")));
        QVERIFY(h.find(QStringLiteral("ruleCard:1")));

        work = h.find(QStringLiteral("ruleCard:1"));
        for (int i = 0; i < 20 && h.window()->activeFocusItem() != work; ++i) h.key(Qt::Key_Tab);
        QCOMPARE(h.window()->activeFocusItem(), work);
        QVERIFY(!h.find(QStringLiteral("ruleDelete")));
        h.key(Qt::Key_Menu);
        QQuickItem* action = h.waitFor(QStringLiteral("ruleDelete"));
        QVERIFY(action);
        QCOMPARE(h.window()->activeFocusItem(), action);
        QCOMPARE(accessibleOf(action), std::make_pair(QAccessible::Button, s.commonDelete() + QStringLiteral(": Work")));
        // On the end side, as after a swipe.
        QTest::qWait(300);
        QCOMPARE(h.sceneRect(QStringLiteral("ruleDelete")).center().x() < h.window()->width() / 2.0, mirrored);
        h.key(Qt::Key_Escape);
        QVERIFY(h.waitUntilGone(QStringLiteral("ruleDelete")));
        QCOMPARE(h.window()->activeFocusItem(), work);
        QCOMPARE(h.route(), QStringLiteral("rules"));
        h.key(Qt::Key_Menu);
        QVERIFY(h.waitFor(QStringLiteral("ruleDelete")));
        h.key(Qt::Key_Space);
        QVERIFY(h.waitFor(QStringLiteral("rulesEmpty")));
        const Result<QList<RuleModel>> left = testsupport::run(routing->getRules());
        QVERIFY(left.has_value() && left->isEmpty());
        QAccessible::installUpdateHandler(nullptr);
    }
};

NORVANE_TEST_MAIN(TstRoutingScreens)

}  // namespace tst_routing_screens
#include "tst_routing_screens.moc"
