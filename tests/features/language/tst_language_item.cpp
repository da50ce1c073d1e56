// A language row under the offscreen platform: a radio button for screen
// readers whose mark follows the holder's `selected` only, pressed with the
// mouse, Space, Enter and Return; the marked row has no tap action.
#include "app/qml_registration.h"
#include "core/di/service_registry.h"
#include "support/qml_items.h"
#include "support/qml_window.h"

#include <QAccessible>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>
#include "support/test_main.h"

namespace tst_language_item {

namespace {

using testsupport::Announced;
using testsupport::announcedOf;
using testsupport::centreOf;
using testsupport::findItem;

}  // namespace

class TstLanguageItem : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_item;

    // Two rows as the language page shows them: English marked, German not.
    QQuickItem* load() {
        m_item = testsupport::loadControl(
            *m_engine, *m_window,
            "Column { property int taps: 0; property string marked: \"en\"\n"
            " LanguageItem { objectName: \"en\"; width: 430; name: \"English\"; selected: parent.marked === \"en\";"
            "  tappable: !selected; onTapped: parent.taps++ }\n"
            " LanguageItem { objectName: \"de\"; width: 430; name: \"Deutsch\"; selected: parent.marked === \"de\";"
            "  tappable: !selected; onTapped: parent.taps++ } }");
        return m_item.get();
    }

    int taps() const { return m_item->property("taps").toInt(); }

private slots:
    void init() {
        ServiceRegistry::instance().reset();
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

    void aRadioButtonForScreenReaders() {
        QVERIFY(load());
        QQuickItem* english = findItem(m_item.get(), "en");
        QQuickItem* german = findItem(m_item.get(), "de");
        const Announced en = announcedOf(english);
        QCOMPARE(en.role, QAccessible::RadioButton);
        QCOMPARE(en.name, QStringLiteral("English"));
        QVERIFY(en.checkable);
        QVERIFY(en.checked);
        const Announced de = announcedOf(german);
        QCOMPARE(de.role, QAccessible::RadioButton);
        QCOMPARE(de.name, QStringLiteral("Deutsch"));
        QVERIFY(de.checkable);
        QVERIFY(!de.checked);

        // The holder moves the mark: both rows follow.
        m_item->setProperty("marked", QStringLiteral("de"));
        QVERIFY(!announcedOf(english).checked);
        QVERIFY(announcedOf(german).checked);
        QVERIFY(german->property("checked").toBool());
    }

    // Each way of pressing a row: the other language's row is tapped once and
    // its mark stays where the holder put it; the marked row does nothing.
    void pressingARow_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("Space") << "space";
        QTest::newRow("Return") << "return";
        QTest::newRow("Enter") << "enter";
    }
    void pressingARow() {
        QFETCH(QString, how);
        QVERIFY(load());
        auto press = [&](QQuickItem* row) {
            if (how == QLatin1String("mouse")) {
                QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, centreOf(row));
                return;
            }
            row->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyClick(m_window.get(), how == QLatin1String("space")    ? Qt::Key_Space
                                            : how == QLatin1String("return") ? Qt::Key_Return
                                                                             : Qt::Key_Enter);
        };
        QQuickItem* english = findItem(m_item.get(), "en");
        QQuickItem* german = findItem(m_item.get(), "de");

        press(german);
        QCOMPARE(taps(), 1);
        QVERIFY(!german->property("checked").toBool());
        QVERIFY(!announcedOf(german).checked);
        QVERIFY(english->property("checked").toBool());

        press(english);
        QCOMPARE(taps(), 1);
        QVERIFY(english->property("checked").toBool());
        QVERIFY(announcedOf(english).checked);

        // A mark moved by the holder after a press is still followed.
        m_item->setProperty("marked", QStringLiteral("de"));
        QVERIFY(german->property("checked").toBool());
        QVERIFY(!english->property("checked").toBool());
    }

    void focusRingFromTheKeyboardOnly() {
        QVERIFY(load());
        QQuickItem* german = findItem(m_item.get(), "de");
        QQuickItem* ring = findItem(german, "focusRing");
        QVERIFY(ring);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, centreOf(german));
        QVERIFY(!ring->isVisible());
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QQuickItem* focused = m_window->activeFocusItem();
        QVERIFY(focused == german || focused == findItem(m_item.get(), "en"));
        QVERIFY(findItem(focused, "focusRing")->isVisible());
    }
};

NORVANE_TEST_MAIN(TstLanguageItem)

}  // namespace tst_language_item
#include "tst_language_item.moc"
