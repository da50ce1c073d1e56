// The window test harness: the real start-up and registrations in a 430 × 900
// window (run under Xvfb with the OpenGL scene graph), the local backend
// in-process on free loopback ports (handed to the client in place of the
// build's addresses), the tunnel over the stand-in Windows tools, an
// in-memory secure store and a reachability monitor the test controls. Items
// are found by objectName, tapped with real mouse and key events; the route
// is read back from the router. A QML warning or error (a message naming a
// qrc:/ .qml file) fails the running test.
//
//   ScreenHarness h(HarnessOptions::signedInUser("ar", /*standInNetwork=*/true));
//   QVERIFY(h.openMainScreen());
//   QVERIFY(h.click("servicePlanSwitch"));
//   QTRY_COMPARE(h.text("serverStatus"), S::current().commonConnected());
//
// A screen test is one tst_*.cpp in tests/screens/ (each is its own test,
// added by norvane_add_screen_test); the screen tests run side by side.
#pragma once

#include "core/services/connectivity/internet_reachability.h"
#include "tools/devbackend/dev_backend.h"
#include "tools/winsim/winsim_control.h"

#include <QAccessible>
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
    // The backend on the loopback ports of this build's settings, which the
    // client then reaches with the build's own addresses (the screenshot
    // tool's fixed demo ports); otherwise on free ports.
    bool buildSettingsPorts = false;

    // The returning user of most window tests: signed in with the demo
    // account, the dashboard seen; the tunnel only with `standInNetwork`.
    static HarnessOptions signedInUser(const QString& language, bool standInNetwork = false);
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
    // Starts a signed-in client and waits until its main screen has shown
    // the result of its first loads (the server card with its flag, the
    // loading layer gone).
    bool openMainScreen();

    QQuickWindow* window() const { return m_window.get(); }
    ServiceRegistry& registry() const;
    AppRouter* router() const;
    // The current route's name ("main") and location ("/main").
    QString route() const;
    QString location() const;
    bool waitForRoute(const QString& routeName, int timeoutMs = 15000) const;
    // How often the router's location changed since the start.
    int navigations() const { return m_navigations; }

    // The visible item with that objectName (the top page's first, then the
    // popups'), or null.
    QQuickItem* find(const QString& objectName) const;
    QQuickItem* waitFor(const QString& objectName, int timeoutMs = 15000) const;
    bool waitUntilGone(const QString& objectName, int timeoutMs = 15000) const;
    // Its `text` property (for a text item or a control with a label).
    QString text(const QString& objectName) const;
    // A left click in the middle of the item, as a real mouse event, once
    // the item is at rest (where it is drawn).
    bool click(const QString& objectName);
    // Waits until the item stands still: the same place and size in the
    // window in two frames one after the other (no transition moves it).
    bool waitUntilAtRest(QQuickItem* item, int timeoutMs = 15000) const;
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
    // The visible item that a screen reader is told has `role` and `name`
    // (its accessible interface: role and QAccessible::Name), or null; waits
    // up to `timeoutMs` for it. Screen readers are served while an update
    // handler is installed: the first call installs one for the process.
    QQuickItem* findAccessible(QAccessible::Role role, const QString& name, int timeoutMs = 5000) const;

    // Waits until the window's picture stands still: no image still loading
    // and two frames one after the other drawn alike (the screenshots).
    bool waitForStillPicture(int timeoutMs = 15000) const;
    QImage grab() const;
    bool saveScreenshot(const QString& path) const;

    devbackend::DevBackend& backend() { return *m_backends.front(); }
    winsim::Winsim* network() { return m_network ? &*m_network : nullptr; }
    ManualInternetReachability& reachability() { return *m_reachability; }
    QString demoEmail() const;
    // The addresses the client was given (its API addresses, check-in and
    // bootstrap document) on the harness's backend.
    QStringList apiEndpoints() const;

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
    int m_navigations = 0;
};

}  // namespace screens
