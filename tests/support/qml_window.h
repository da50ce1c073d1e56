// A window for tests of single QML controls under the offscreen platform:
// the application's engine (its types, fonts and image providers), a shown
// 430 × 900 window, and an item made from QML text with the application's
// imports.
//
//   m_engine = testsupport::controlEngine();
//   m_window = testsupport::controlWindow(/*activate=*/true);
//   m_item = testsupport::loadControl(*m_engine, *m_window, "AppTextButton { text: \"Go\" }");
#pragma once

#include "app/qml_registration.h"

#include <QAccessible>
#include <QByteArray>
#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSizeF>
#include <QString>
#include <QTest>
#include <QUrl>

#include <memory>

namespace testsupport {

inline std::unique_ptr<QQmlEngine> controlEngine() {
    auto engine = std::make_unique<QQmlEngine>();
    prepareEngine(engine.get());
    return engine;
}

// Null when the window could not be shown (or, with `activate`, activated).
inline std::unique_ptr<QQuickWindow> controlWindow(bool activate) {
    auto window = std::make_unique<QQuickWindow>();
    window->resize(430, 900);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
    if (activate) {
        window->requestActivate();
        if (!QTest::qWaitForWindowActive(window.get())) return nullptr;
    }
    return window;
}

// The item of `body` (QML text after the imports QtQuick, Norvane.Core and
// the application's own QML), in `window`, of `size` when one is given; null
// (and the component's errors as a warning) when it cannot be made.
inline std::unique_ptr<QQuickItem> loadControl(QQmlEngine& engine, QQuickWindow& window, const QByteArray& body,
                                               QSizeF size = {}) {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Norvane.Core\nimport \"qrc:/Norvane/App\"\n" + body, QUrl("qrc:/test.qml"));
    QObject* created = component.create();
    if (!created) qWarning().noquote() << component.errorString();
    std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(created));
    if (item) {
        item->setParentItem(window.contentItem());
        if (!size.isEmpty()) item->setSize(size);
    }
    return item;
}

// What a screen reader is told about an item (accessibility is served while
// an update handler is installed: QAccessible::installUpdateHandler).
struct Announced {
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    bool checkable = false;
    bool checked = false;
};

inline Announced announcedOf(QQuickItem* item) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
    if (!iface) return {};
    return {iface->role(), iface->text(QAccessible::Name), bool(iface->state().checkable), bool(iface->state().checked)};
}

}  // namespace testsupport
