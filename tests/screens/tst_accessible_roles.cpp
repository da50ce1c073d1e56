// What a screen reader is told in the running client, in English and Arabic:
// the language rows are radio buttons (named by their language, the current
// one checked), the rule editor's server and country fields are combo boxes
// named by their labels.
#include "tests/screens/screen_harness.h"

#include "core/navigation/app_router.h"
#include "features/shared/presentation/countries/country_table.h"
#include "l10n/s.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QTest>
#include "support/test_main.h"

namespace tst_accessible_roles {

using screens::HarnessOptions;
using screens::ScreenHarness;

// Each test runs once per language with a fresh signed-in client and no tunnel. An item is found
// twice, by its objectName and by the role and name a screen reader gets; that both are the same
// item shows that the role and name belong to the right control.
class TstAccessibleRoles : public QObject {
    Q_OBJECT

private slots:
    void languageRowsAreRadioButtons_data() { screens::addLanguageRows(); }
    void languageRowsAreRadioButtons() {
        QFETCH(QString, language);
        ScreenHarness h(HarnessOptions::signedInUser(language));
        QVERIFY(h.openMainScreen());
        QVERIFY(h.router()->pushNamed(QStringLiteral("language")));
        QVERIFY(h.waitForRoute(QStringLiteral("language")));
        // Both rows are checked in each language, so one must be checked and the other not: in
        // Arabic "ar" is and "en" is not.
        for (const QString& code : {QStringLiteral("en"), QStringLiteral("ar")}) {
            QQuickItem* row = h.waitFor(QStringLiteral("languageRow_") + code);
            QVERIFY2(row, qPrintable(code));
            const QString name = row->property("accessibleName").toString();
            // An empty name would make the search below meaningless, so it is ruled out first.
            QVERIFY(!name.isEmpty());
            QQuickItem* announced = h.findAccessible(QAccessible::RadioButton, name);
            QCOMPARE(announced, row);
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(announced);
            // The state is a bit field; comparing it with 0 gives the bool that QCOMPARE needs on
            // both sides.
            QCOMPARE(iface->state().checked != 0, code == language);
        }
    }

    void ruleEditorFieldsAreComboBoxes_data() { screens::addLanguageRows(); }
    void ruleEditorFieldsAreComboBoxes() {
        QFETCH(QString, language);
        ScreenHarness h(HarnessOptions::signedInUser(language));
        QVERIFY(h.openMainScreen());
        QVERIFY(h.router()->pushNamed(QStringLiteral("create-rule")));
        QVERIFY(h.waitForRoute(QStringLiteral("create-rule")));
        const S& s = S::current();
        QQuickItem* server = h.waitFor(QStringLiteral("serverField"));
        QVERIFY(server);
        // The servers are loaded and the loading layer is gone.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // A model that is not set yet gives null, which counts as not loaded, the same as
                // a model without rows.
                auto* servers = server->property("servers").value<QAbstractItemModel*>();
                return servers && servers->rowCount() > 0;
            },
            15000));
        QVERIFY(h.waitUntilGone(QStringLiteral("loadingLayer")));
        QCOMPARE(h.findAccessible(QAccessible::ComboBox, server->property("accessibleName").toString()), server);
        // Only the start is compared, because the name may go on after the title, as it does once
        // a server is chosen.
        QVERIFY(server->property("accessibleName").toString().startsWith(s.customRoutingMainServerTitle()));

        // With a server chosen, the field says which, and the country fields
        // of the bypasses and directions appear.
        QVERIFY(h.click(QStringLiteral("serverField")));
        QVERIFY(h.click(QStringLiteral("serverRow:nl-ams-1")));
        QTRY_COMPARE(h.text(QStringLiteral("serverFieldText")), CountryTable::instance().name(QStringLiteral("NL")));
        // The sheet is closed before the fields of the page beneath it are looked up.
        h.key(Qt::Key_Escape);
        QVERIFY(h.waitUntilGone(QStringLiteral("serverSheet")));
        // The chosen server's country follows the title after a colon, in the client's language.
        QCOMPARE(server->property("accessibleName").toString(), s.customRoutingMainServerTitle() + QStringLiteral(": ") +
                                                                    CountryTable::instance().name(QStringLiteral("NL")));
        QCOMPARE(h.findAccessible(QAccessible::ComboBox, server->property("accessibleName").toString()), server);
        QQuickItem* bypass = h.waitFor(QStringLiteral("bypassPicker"));
        QVERIFY(bypass);
        QQuickItem* from = h.waitFor(QStringLiteral("directionFromPicker"));
        QVERIFY(from);
        QQuickItem* to = h.waitFor(QStringLiteral("directionToPicker"));
        QVERIFY(to);
        QCOMPARE(h.findAccessible(QAccessible::ComboBox, s.customRoutingSelectedServer()), to);
        // The bypass field and the "from" field share this label, so the search may return either;
        // the "to" field has its own label and is compared exactly.
        QQuickItem* country = h.findAccessible(QAccessible::ComboBox, s.customRoutingSelectedCountry());
        QVERIFY(country == bypass || country == from);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the .moc include at the end must stay, or
// its meta-object code is not built in.
NORVANE_TEST_MAIN(TstAccessibleRoles)

}  // namespace tst_accessible_roles
#include "tst_accessible_roles.moc"
