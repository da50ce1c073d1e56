// The window test harness: the real start-up and registrations in a 430 × 900
// window (run under Xvfb with the OpenGL scene graph), the local backend
// in-process on the loopback ports of this build's settings, the tunnel over
// the stand-in Windows tools, an in-memory secure store and a reachability
// monitor the test controls. Items are found by objectName, tapped with
// real mouse and key events; the route is read back from the router.
//
//   ScreenHarness h({.language = "ar", .signedIn = true});
//   QVERIFY(h.start());
//   QVERIFY(h.waitForRoute("main"));
//   QVERIFY(h.click("servicePlanSwitch"));
//   QTRY_COMPARE(h.text("serverStatus"), S::current().commonConnected());
//
// A screen test is one tst_*.cpp in tests/screens/ (each is its own test,
// added by norvane_add_screen_test; screen tests of one build never run at
// the same time).
#pragma once

#include "core/services/connectivity/internet_reachability.h"
#include "tools/devbackend/dev_backend.h"
#include "tools/winsim/winsim_control.h"

#include <QImage>
#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class AppRouter;
class AppStartup;
class InMemorySecureStore;
class QQmlEngine;
class ServiceRegistry;
class TunnelPlatform;

namespace screens {

// The language rows of a window test's data: "language" ("en", "ar"), and
// with `mirroredColumn` a "mirrored" column that is true for Arabic.
void addLanguageRows(bool mirroredColumn = false);

struct HarnessOptions {
    QString language = QStringLiteral("en");
    // Tokens of the demo account are in the secure store before the start.
    bool signedIn = true;
    // The welcome dashboard was already seen (a returning user).
    bool dashboardSeen = true;
    // The tunnel over the stand-in Windows tools (otherwise no tunnel).
    bool standInNetwork = true;
};

// The ports of this build's settings (api_endpoints), in order.
QList<quint16> buildSettingsPorts();

class ScreenHarness {
public:
    explicit ScreenHarness(HarnessOptions options = {});
    ~ScreenHarness();
    ScreenHarness(const ScreenHarness&) = delete;
    ScreenHarness& operator=(const ScreenHarness&) = delete;

    // Starts the client and waits until the root view is mounted.
    bool start();

    QQuickWindow* window() const { return m_window.get(); }
    ServiceRegistry& registry() const;
    AppRouter* router() const;
    // The current route's name ("main") and location ("/main").
    QString route() const;
    QString location() const;
    bool waitForRoute(const QString& routeName, int timeoutMs = 15000) const;

    // The visible item with that objectName (the top page's first, then the
    // popups'), or null.
    QQuickItem* find(const QString& objectName) const;
    QQuickItem* waitFor(const QString& objectName, int timeoutMs = 15000) const;
    bool waitUntilGone(const QString& objectName, int timeoutMs = 15000) const;
    // Its `text` property (for a text item or a control with a label).
    QString text(const QString& objectName) const;
    // A left click in the middle of the item, as a real mouse event.
    bool click(const QString& objectName);
    bool clickAt(QPointF scenePoint);
    // Gives the keyboard focus to the named field's text input (the item's
    // `textField`, or that of its input property `part` when given, else the
    // item itself) and types the text key by key (ASCII).
    bool type(const QString& objectName, const QString& text, const char* part = nullptr);
    // The text input that `type` would type into.
    QQuickItem* textInput(const QString& objectName, const char* part = nullptr) const;
    // A key press and release sent to the window.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Whether the window is mirrored (right-to-left layout).
    bool mirrored() const;
    // The item's rectangle in window coordinates.
    QRectF sceneRect(const QString& objectName) const;

    QImage grab() const;
    bool saveScreenshot(const QString& path) const;

    devbackend::DevBackend& backend() { return *m_backends.front(); }
    winsim::Winsim* network() { return m_network ? &*m_network : nullptr; }
    ManualInternetReachability& reachability() { return *m_reachability; }
    QString demoEmail() const;

private:
    HarnessOptions m_options;
    QTemporaryDir m_data;
    QByteArray m_previousLocalAppData;
    std::vector<std::unique_ptr<devbackend::DevBackend>> m_backends;
    std::optional<winsim::Winsim> m_network;
    std::shared_ptr<ManualInternetReachability> m_reachability;
    std::shared_ptr<InMemorySecureStore> m_secure;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<AppStartup> m_startup;
};

}  // namespace screens
