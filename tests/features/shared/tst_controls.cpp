// The shared controls under the offscreen platform.
#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "app/qml_registration.h"
#include "support/qml_items.h"
#include "support/qml_window.h"

#include <QAccessible>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include "support/test_main.h"

namespace tst_controls {

namespace {

using testsupport::centreOf;
using testsupport::findItem;


}  // namespace

// Each test loads a piece of QML into a real window, finds items in it by objectName and works
// them with mouse and key events sent to the window. init() builds the engine, window and registry
// anew for each test, so no focus, page or item carries over from the test before.
class TestControls : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;
    // Members are destroyed in reverse order of declaration: item, window, engine. That is the
    // order cleanup() uses, so keep the three declarations in this order.
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQuickItem> m_item;

    // The fixture owns the item; the caller gets a plain pointer. A second call replaces the first
    // item, and pointers found inside the old one must not be used after that.
    QQuickItem* load(const QByteArray& body) {
        m_item = testsupport::loadControl(*m_engine, *m_window, body, QSizeF(430, 900));
        return m_item.get();
    }

private slots:
    // The router is registered before any QML is loaded. As a lazy singleton it is created on
    // first use and then shared, so the router a test fetches is the one the controls act on.
    void init() {
        ServiceRegistry::instance().reset();
        ServiceRegistry::instance().registerLazySingleton<AppRouter>(
            [](ServiceRegistry&) { return std::make_shared<AppRouter>(); });
        m_engine = testsupport::controlEngine();
        m_window = testsupport::controlWindow(false);
        QVERIFY(m_window);
    }
    // The item goes before its window and both before the engine that made the item's QML. The
    // registry is emptied last, while no control is left that could still ask it for the router.
    void cleanup() {
        m_item.reset();
        m_window.reset();
        m_engine.reset();
        ServiceRegistry::instance().reset();
    }

    // The button is expected when there is a page to go back to or when forceBack is set; with
    // neither, it has to be hidden.
    void appBarBackButton_data() {
        QTest::addColumn<bool>("secondPage");
        QTest::addColumn<bool>("forceBack");
        QTest::addColumn<bool>("shown");
        QTest::newRow("first page") << false << false << false;
        QTest::newRow("first page, forced") << false << true << true;
        QTest::newRow("pushed page") << true << false << true;
    }
    void appBarBackButton() {
        QFETCH(bool, secondPage);
        QFETCH(bool, forceBack);
        QFETCH(bool, shown);
        auto router = ServiceRegistry::instance().get<AppRouter>();
        // Sets the navigation state first: main is the base page, and settings is pushed on top
        // only for the row with a second page.
        router->goNamed("main");
        if (secondPage) router->pushNamed("settings");
        QVERIFY(load(QByteArray("Item { CustomAppBar { title: \"T\"; forceBack: ") + (forceBack ? "true" : "false") +
                     " } }"));
        QQuickItem* back = findItem(m_item.get(), "appBarBack");
        // The item has to exist in every row. Without a page to return to it is hidden, not left
        // out, so the test looks at its visibility.
        QVERIFY(back);
        QCOMPARE(back->isVisible(), shown);
        if (shown) {
            QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(back));
            // From the pushed page the tap returns to main. On the first page with forceBack there
            // is nothing below, and the location has to remain /main.
            QCOMPARE(router->location(), QString("/main"));
        }
    }

    // The button has an icon and no text. Its handler counts on the root item, so the tap has to
    // pass through the icon to the button.
    void glassButtonWithIconOnlyStillTakesTaps() {
        QVERIFY(
            load("Item { property int taps: 0\n"
                 " CustomButton { objectName: \"button\"; width: 200; height: 50; iconAsset: \"assets/svg/bell.svg\";"
                 " onClicked: parent.taps++ } }"));
        QQuickItem* button = findItem(m_item.get(), "button");
        QVERIFY(button);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centreOf(button));
        QCOMPARE(m_item->property("taps").toInt(), 1);
    }

    void loadingLayerBlocksTheContent() {
        QVERIFY(
            load("Item { property int taps: 0\n"
                 " PageBody { anchors.fill: parent; isLoading: true\n"
                 "  MouseArea { objectName: \"content\"; anchors.fill: parent; onClicked: parent.parent.taps++ } } }"));
        QQuickItem* layer = findItem(m_item.get(), "loadingLayer");
        QVERIFY(layer && layer->isVisible());
        // A fully transparent colour does not make an item invisible: the layer still counts as
        // visible and can take the mouse, which is what the click below relies on.
        QCOMPARE(layer->property("color").value<QColor>().alpha(), 0);  // light theme: transparent
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(m_item->property("taps").toInt(), 0);
    }

    void textFieldWithTextShowsItsBoxAtOnce() {
        QVERIFY(load("Item { CustomTextFormField { width: 300; text: \"already\" } }"));
        QQuickItem* box = findItem(m_item.get(), "fieldBackground");
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QVERIFY(load("Item { CustomTextFormField { width: 300 } }"));
        // The item is looked up again because the second load has replaced the first one, and the
        // earlier box went with it.
        QVERIFY(!findItem(m_item.get(), "fieldBackground")->isVisible());
    }

    // Tab walks the controls of a form in reading order; each says what it is
    // and what it is called; Enter, Return and Space press the focused button,
    // and a disabled button takes neither the focus nor a press.
    void keyboardWalksAFormInOrder() {
        // Pushing settings over main is what makes the app bar show its Back button. Without it
        // the first stop expected below would be missing.
        auto router = ServiceRegistry::instance().get<AppRouter>();
        router->goNamed("main");
        router->pushNamed("settings");
        QVERIFY(load(
            "Column { property int presses: 0; property int glassPresses: 0; property bool boxChecked: false\n"
            " CustomAppBar { title: \"Form\" }\n"
            " CustomTextFormField { objectName: \"email\"; width: 300; labelText: \"E-mail\" }\n"
            " CheckboxRow { width: 300; accessibleName: \"I agree\"; onToggled: v => parent.boxChecked = v }\n"
            " AppElevatedButton { objectName: \"send\"; width: 300; text: \"Send\"; onClicked: parent.presses++ }\n"
            " AppElevatedButton { width: 300; text: \"Off\"; enabled: false }\n"
            " CustomButton { objectName: \"glass\"; width: 200; text: \"Share\"; iconAsset: \"assets/svg/bell.svg\";"
            "  onClicked: parent.glassPresses++ } }"));
        // The window must be active before keys are sent, since active focus and the handling of
        // Tab depend on it. Activation is asynchronous, hence the wait.
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

        // Accessibility updates go to this empty handler while the test runs; the null handler set
        // at the end removes it.
        QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
        struct Stop {
            QAccessible::Role role;
            QString name;
        };
        // The disabled button Off stands between Send and Share in the form but is not listed, so
        // Tab has to skip it. The announced names come from different properties: labelText for
        // the field, accessibleName for the checkbox and text for the buttons.
        const QList<Stop> expected = {
            {QAccessible::Button, "Back"}, {QAccessible::EditableText, "E-mail"}, {QAccessible::CheckBox, "I agree"},
            {QAccessible::Button, "Send"}, {QAccessible::Button, "Share"},
        };
        QList<QQuickItem*> visited;
        for (const Stop& stop : expected) {
            QTest::keyClick(m_window.get(), Qt::Key_Tab);
            QQuickItem* focused = m_window->activeFocusItem();
            QVERIFY(focused);
            const testsupport::Announced announced = testsupport::announcedOf(focused);
            QCOMPARE(announced.role, stop.role);
            QCOMPARE(announced.name, stop.name);
            // The items are kept in the order of the walk and used by index later: 0 is the Back
            // button and 2 the checkbox. A new stop added before them would shift these numbers.
            visited.append(focused);
        }
        // The walk wraps round to the first control.
        QTest::keyClick(m_window.get(), Qt::Key_Tab);
        QCOMPARE(m_window->activeFocusItem(), visited.first());

        // A focus ring shows on the button focused from the keyboard only.
        QQuickItem* send = findItem(m_item.get(), "send");
        QQuickItem* ring = findItem(send, "focusRing");
        QVERIFY(ring);
        // After the walk has wrapped round, the focus is on Back, so the ring of Send has to be
        // hidden again.
        QVERIFY(!ring->isVisible());

        // Enter, Return and Space each press the focused button once.
        send->forceActiveFocus(Qt::TabFocusReason);
        // The focus was given with the Tab reason, so it counts as keyboard focus and the ring has
        // to appear without a real Tab key.
        QVERIFY(ring->isVisible());
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTest::keyClick(m_window.get(), Qt::Key_Enter);
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        // Return is the main key and Enter the one on the keypad, and Qt reports them as different
        // keys. With Space they make three presses, so a key that pressed twice or not at all
        // would change the sum.
        QCOMPARE(m_item->property("presses").toInt(), 3);
        QQuickItem* glass = findItem(m_item.get(), "glass");
        glass->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QCOMPARE(m_item->property("glassPresses").toInt(), 1);

        // Space and Return change the focused checkbox.
        visited[2]->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        // The box starts unchecked: Space turns it to true, and Return below turns it back to
        // false.
        QCOMPARE(m_item->property("boxChecked").toBool(), true);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QCOMPARE(m_item->property("boxChecked").toBool(), false);

        // The back button goes back from the keyboard too.
        visited[0]->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window.get(), Qt::Key_Space);
        QCOMPARE(router->location(), QString("/main"));
        QAccessible::installUpdateHandler(nullptr);
    }

    // A message of undefined has to arrive as an empty string, not as the word undefined, and the
    // dialog has to open all the same.
    void errorDialogWithoutMessage() {
        QVERIFY(load("Item { id: page; function show() { return ErrorDisplay.showError(page, undefined) } }"));
        QVariant dialog;
        // A function written in QML without types returns its result as a QVariant, so the return
        // argument must have that type.
        QMetaObject::invokeMethod(m_item.get(), "show", Q_RETURN_ARG(QVariant, dialog));
        // A QPointer becomes null when its object is destroyed. The last check can therefore tell
        // a dialog that was deleted from one that was only hidden.
        QPointer<QObject> popup = dialog.value<QObject*>();
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("visible").toBool());
        QCOMPARE(popup->property("message").toString(), QString());
        // A tap outside the card closes it.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(200, 800));
        // Closed and gone.
        QTRY_VERIFY(!popup);
    }
    // A page with a footer (a form's main button): the button stands at the
    // bottom of the area, below the content, in a tall window and in a low
    // one where the area scrolls; laying it out raises no QML warning (a
    // binding loop once did).
    void screenPageKeepsItsFooterBelowTheContent_data() {
        QTest::addColumn<int>("windowHeight");
        QTest::newRow("tall") << 900;
        QTest::newRow("low") << 300;
    }
    void screenPageKeepsItsFooterBelowTheContent() {
        QFETCH(int, windowHeight);
        // Has to be set before the page is loaded: from here on, any warning with text in it fails
        // the test, including one raised while the layout is first worked out.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QQuickItem* page = load(
            "import QtQuick.Layouts\nScreenPage { title: \"Form\"; scrollerName: \"formScroll\"\n"
            "  footer: Component { AppElevatedButton { objectName: \"footerButton\"; text: \"Save\" } }\n"
            "  Rectangle { objectName: \"formContent\"; Layout.fillWidth: true; implicitHeight: 200 } }");
        QVERIFY(page);
        // The item was loaded at a height of 900, so the low row also has the page laid out again
        // after shrinking to 300.
        page->setHeight(windowHeight);
        QQuickItem* button = findItem(page, QStringLiteral("footerButton"));
        QQuickItem* content = findItem(page, QStringLiteral("formContent"));
        QQuickItem* scroll = findItem(page, QStringLiteral("formScroll"));
        QVERIFY(button && content && scroll);
        // The layout settles after loading, not at once. The positions below are read only when
        // the button has a height.
        QTRY_VERIFY(button->height() > 0);
        const qreal area = scroll->property("contentHeight").toReal();
        // Both rectangles are mapped into the content item of the scroller, so they are in the
        // same coordinates as its content height and do not depend on how far the area is
        // scrolled.
        const QRectF buttonRect = button->mapRectToItem(scroll->property("contentItem").value<QQuickItem*>(),
                                                        QRectF(0, 0, button->width(), button->height()));
        const QRectF contentRect = content->mapRectToItem(scroll->property("contentItem").value<QQuickItem*>(),
                                                          QRectF(0, 0, content->width(), content->height()));
        // The button ends 16 above the end of the content in both windows, so in a tall one it is
        // held at the bottom and does not simply follow the content.
        QCOMPARE(buttonRect.bottom(), area - 16);
        // The gap is at least 24. In a tall window the spare height widens it, so an exact value
        // would hold only where the area scrolls.
        QVERIFY2(buttonRect.top() >= contentRect.bottom() + 24,
                 qPrintable(
                     QStringLiteral("button at %1, content ends at %2").arg(buttonRect.top()).arg(contentRect.bottom())));
        // The content needs margin, rectangle, gap, button and margin. With a button 50 high that
        // is 16 + 200 + 24 + 50 + 16 = 306, more than the low window has, so the area scrolls;
        // where the scroller is higher than that, its own height counts.
        QCOMPARE(area, std::max<qreal>(scroll->height(), 16 + 200 + 24 + button->height() + 16));
    }
};

NORVANE_TEST_MAIN(TestControls)

}  // namespace tst_controls
#include "tst_controls.moc"
