// The rule editor's own controls under the offscreen platform: what a screen
// reader is told about them (the country fields are combo boxes, the
// exclude-all row a radio button), their keys, and the rule card taking a
// rule row typed or as the main screen's map.
#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "app/qml_registration.h"
#include "features/shared/presentation/countries/country_table.h"
#include "features/shared/presentation/rule_rows.h"
#include "l10n/s.h"
#include "support/qml_items.h"
#include "support/qml_window.h"

#include <QAccessible>
#include <QQmlContext>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include "support/test_main.h"

namespace tst_routing_controls {

namespace {

using testsupport::Announced;
using testsupport::announcedOf;
using testsupport::centreOf;
using testsupport::findItem;

QString countryName(const char* code) {
    return CountryTable::instance().name(QString::fromLatin1(code));
}

}  // namespace

class TstRoutingControls : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_item;

    QQuickItem* load(const QByteArray& body) {
        m_item.reset();
        m_item = testsupport::loadControl(*m_engine, *m_window, body, QSizeF(430, 900));
        return m_item.get();
    }

    // The open menu of a country field lies in the window's overlay.
    bool menuShown() const {
        QQuickItem* menu = findItem(m_window->contentItem(), QStringLiteral("countryMenu"));
        return menu && menu->isVisible();
    }

private slots:
    void init() {
        S::load(QStringLiteral("en"));
        ServiceRegistry::instance().reset();
        ServiceRegistry::instance().registerLazySingleton<AppRouter>(
            [](ServiceRegistry&) { return std::make_shared<AppRouter>(); });
        m_engine = testsupport::controlEngine();
        m_window = testsupport::controlWindow(true);
        QVERIFY(m_window);
        QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
    }
    void cleanup() {
        QAccessible::installUpdateHandler(nullptr);
        m_item.reset();
        m_window.reset();
        m_engine.reset();
        ServiceRegistry::instance().reset();
    }

    // Each control is announced with its true role, its name and, for the
    // radio row, whether it is marked.
    void controlsAnnounceTheirRoles_data() {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("checked");
        const S& s = S::current();
        QTest::newRow("country field, empty")
            << QByteArray("SelectCountryFormField { hintText: \"Country\"; options: [\"DE\", \"NL\"] }")
            << int(QAccessible::ComboBox) << QStringLiteral("Country") << false;
        QTest::newRow("country field, holding NL")
            << QByteArray("SelectCountryFormField { hintText: \"Country\"; options: [\"DE\", \"NL\"]; startValue: \"NL\" }")
            << int(QAccessible::ComboBox) << QStringLiteral("Country: ") + countryName("NL") << false;
        QTest::newRow("server field, nothing chosen")
            << QByteArray("SelectServerField {}") << int(QAccessible::ComboBox)
            << s.customRoutingMainServerTitle() + QStringLiteral(": ") + s.customRoutingSelectedCountry() << false;
        QTest::newRow("server field, exclude all")
            << QByteArray("SelectServerField { excludeAll: true }") << int(QAccessible::ComboBox)
            << s.customRoutingMainServerTitle() + QStringLiteral(": ") + s.customRoutingMainServerExcludeAllTitle()
            << false;
        QTest::newRow("exclude-all row, marked")
            << QByteArray("ExcludeAllWidget { marked: true }") << int(QAccessible::RadioButton)
            << s.customRoutingMainServerExcludeAllTitle() << true;
        QTest::newRow("exclude-all row, not marked")
            << QByteArray("ExcludeAllWidget { marked: false }") << int(QAccessible::RadioButton)
            << s.customRoutingMainServerExcludeAllTitle() << false;
    }
    void controlsAnnounceTheirRoles() {
        QFETCH(QByteArray, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(bool, checked);
        QVERIFY(load("Item { " + control.replace("{", "{ objectName: \"control\"; width: 300;") + " }"));
        QQuickItem* item = findItem(m_item.get(), "control");
        QVERIFY(item);
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QCOMPARE(m_window->activeFocusItem(), item);
        const Announced announced = announcedOf(item);
        QCOMPARE(int(announced.role), role);
        QCOMPARE(announced.name, name);
        QCOMPARE(announced.checked, checked);
    }

    // The country field from the keyboard: the arrows leave the closed field
    // alone; Space opens the menu on the held (else the first) option, Down
    // moves, Return chooses and gives the focus back; Escape closes. With no
    // option, nothing opens.
    void countryFieldByKeyboard() {
        QVERIFY(
            load("Item { property string chosen: \"\"\n"
                 " SelectCountryFormField { objectName: \"field\"; width: 300; hintText: \"Country\";"
                 "  options: [\"DE\", \"NL\", \"FR\"]; onSelected: code => parent.chosen = code }\n"
                 " SelectCountryFormField { objectName: \"empty\"; y: 200; width: 300; options: [] } }"));
        QQuickItem* field = findItem(m_item.get(), "field");
        field->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(findItem(field, "focusRing")->isVisible());
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTest::keyClick(m_window.get(), Qt::Key_Up);
        QCOMPARE(field->property("value").toString(), QString());
        QVERIFY(!menuShown());

        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTRY_VERIFY(m_window->activeFocusItem() && m_window->activeFocusItem()->objectName() == "countryOption:DE");
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QCOMPARE(m_window->activeFocusItem()->objectName(), QStringLiteral("countryOption:NL"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QCOMPARE(m_item->property("chosen").toString(), QStringLiteral("NL"));
        QCOMPARE(field->property("value").toString(), QStringLiteral("NL"));
        QTRY_COMPARE(m_window->activeFocusItem(), field);
        QCOMPARE(announcedOf(field).name, QStringLiteral("Country: ") + countryName("NL"));

        // Enter opens it again, on the held option; Escape closes it.
        QTest::keyClick(m_window.get(), Qt::Key_Enter);
        QTRY_VERIFY(m_window->activeFocusItem() && m_window->activeFocusItem()->objectName() == "countryOption:NL");
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!menuShown());
        QCOMPARE(m_item->property("chosen").toString(), QStringLiteral("NL"));

        QQuickItem* empty = findItem(m_item.get(), "empty");
        empty->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(empty));
        QVERIFY(!menuShown());
        QCOMPARE(m_window->activeFocusItem(), empty);
    }

    // A tap on the country field opens its menu; a tap on an option chooses.
    void countryFieldByMouse() {
        QVERIFY(load("Item { SelectCountryFormField { objectName: \"field\"; width: 300; options: [\"DE\", \"NL\"] } }"));
        QQuickItem* field = findItem(m_item.get(), "field");
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(field));
        QQuickItem* option = nullptr;
        QTRY_VERIFY((option = findItem(m_window->contentItem(), "countryOption:NL")) && option->isVisible());
        QTRY_VERIFY(!option->property("moving").toBool());
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(option));
        QTRY_COMPARE(field->property("value").toString(), QStringLiteral("NL"));
        QVERIFY(!findItem(field, "focusRing")->isVisible());
    }

    // The exclude-all row's mark is the picker's: a press sends `tapped`
    // and leaves the mark to the picker; the mark follows `marked` both ways.
    void excludeAllMarkFollowsThePicker() {
        QVERIFY(
            load("Item { property int taps: 0\n"
                 " ExcludeAllWidget { objectName: \"row\"; width: 300; onTapped: parent.taps++ } }"));
        QQuickItem* row = findItem(m_item.get(), "row");
        row->forceActiveFocus(Qt::TabFocusReason);
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(m_window.get(), key);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(row));
        QCOMPARE(m_item->property("taps").toInt(), 4);
        QCOMPARE(row->property("checked").toBool(), false);
        QVERIFY(!announcedOf(row).checked);
        row->setProperty("marked", true);
        QCOMPARE(row->property("checked").toBool(), true);
        QVERIFY(announcedOf(row).checked);
        // Marked, a press does not send.
        row->setProperty("tappable", false);
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QCOMPARE(m_item->property("taps").toInt(), 4);
        row->setProperty("marked", false);
        QCOMPARE(row->property("checked").toBool(), false);
    }

    // A rule card shows a typed row and the main screen's map alike, also
    // when the map passes through a script value.
    void ruleCardTakesEitherForm_data() {
        QTest::addColumn<QByteArray>("binding");
        QTest::newRow("typed row") << QByteArray("row: typedRow");
        QTest::newRow("map") << QByteArray("row: mapRow");
        QTest::newRow("map held by a var") << QByteArray("property var held: mapRow; row: held");
    }
    void ruleCardTakesEitherForm() {
        QFETCH(QByteArray, binding);
        RuleEntity rule(
            ConfigRequestEntity{RemoteVpnServerEntity{"de-1", "DE", false},
                                RoutingEntity{RoutingMode::inclusive, GeoMap{{"FR", kDirectOut}, {"RU", "NL"}}},
                                {}},
            3, QStringLiteral("Work"), false);
        m_engine->rootContext()->setContextProperty("typedRow", QVariant::fromValue(rulerows::rowOf(rule)));
        m_engine->rootContext()->setContextProperty("mapRow", rulerows::toRow(rule));
        QVERIFY(load("Item { RuleCard { width: 300; " + binding + " } }"));
        QCOMPARE(findItem(m_item.get(), "ruleTitle")->property("text").toString(), QStringLiteral("Work"));
        const auto* card = m_item->childItems().first();
        const RuleRow shown = card->property("row").value<RuleRow>();
        QCOMPARE(shown.index, 3);
        QCOMPARE(shown.serverCode, QStringLiteral("DE"));
        QCOMPARE(shown.bypasses, QStringList{"FR"});
        QCOMPARE(shown.directionSources, QStringList{"RU"});
        QCOMPARE(shown.directionTargets, QStringList{"NL"});
    }
};

NORVANE_TEST_MAIN(TstRoutingControls)

}  // namespace tst_routing_controls
#include "tst_routing_controls.moc"
