#include "tests/screens/screen_harness.h"

#include "build_settings.h"
#include "app/configure_dependencies.h"
#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "core/services/storage/preferences_store.h"
#include "core/services/connectivity/app_config.h"
#include "core/services/storage/secure_store.h"
#include "core/services/vpn/windows/windows_tunnel_platform.h"
#include "app/app_startup.h"
#include "features/application/data/repositories/locale_repository_impl.h"
#include "features/auth/data/datasources/auth_local_datasource.h"
#include "features/dashboard/data/datasources/dashboard_local_datasource.h"
#include "tests/support/coro.h"
#include "tests/support/events.h"
#include "tests/support/winsim_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <stdexcept>

namespace screens {

void addLanguageRows(bool mirroredColumn) {
    QTest::addColumn<QString>("language");
    if (mirroredColumn) {
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("en") << QStringLiteral("en") << false;
        QTest::newRow("ar") << QStringLiteral("ar") << true;
    } else {
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("ar") << QStringLiteral("ar");
    }
}

HarnessOptions HarnessOptions::signedInUser(const QString& language, bool standInNetwork) {
    HarnessOptions options;
    options.language = language;
    options.standInNetwork = standInNetwork;
    return options;
}

QList<quint16> buildSettingsPorts() {
    QList<quint16> ports;
    const QRegularExpression port(QStringLiteral(R"(^https?://127\.0\.0\.1:(\d+)/?$)"));
    for (const QString& endpoint : QString::fromUtf8(buildsettings::kApiEndpoints).split(QLatin1Char(','))) {
        const auto match = port.match(endpoint.trimmed());
        if (!match.hasMatch()) continue;
        const quint16 value = match.captured(1).toUShort();
        if (value && !ports.contains(value)) ports.append(value);
    }
    return ports;
}

namespace {

// Visible items depth first, children above their parents first.
QQuickItem* findIn(QQuickItem* item, const QString& objectName) {
    // A hidden item ends the search of its whole branch, so a match below it is not found.
    if (!item || !item->isVisible()) return nullptr;
    const QList<QQuickItem*> children = item->childItems();
    // Later siblings are painted over earlier ones of equal z, so going backwards finds the upper
    // one when two items share a name.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (QQuickItem* found = findIn(*it, objectName)) return found;
    }
    return item->objectName() == objectName ? item : nullptr;
}

}  // namespace

ScreenHarness::ScreenHarness(HarnessOptions options) : m_options(std::move(options)) {
    m_previousLocalAppData = qgetenv("LOCALAPPDATA");
    // Set before anything below looks up a path, so that stored files land in the harness's own
    // directory.
    qputenv("LOCALAPPDATA", m_data.path().toUtf8());
    ServiceRegistry::instance().reset();

    // A QML warning or error fails the running test (the window tests'
    // pages hold no warning of their own).
    QTest::failOnWarning(QRegularExpression(QStringLiteral("qrc:/[^ ]*\\.qml")));

    // The local backend, the demo account seeded: on free ports, one server
    // per address of this build's settings (the client fails over between
    // them), or on those ports themselves.
    const QList<quint16> ports = buildSettingsPorts();
    // Settings without a loopback address still need one server, because the code below uses
    // m_backends.front().
    const qsizetype servers = std::max<qsizetype>(ports.size(), 1);
    for (qsizetype i = 0; i < servers; ++i) {
        auto server = m_backends.empty() ? std::make_unique<devbackend::DevBackend>()
                                         : std::make_unique<devbackend::DevBackend>(*m_backends.front());
        // Port 0 asks for a free port. With settings ports 8001 and 8002 there are two servers
        // either way: on those two ports if the option is set, else on two free ones.
        const quint16 port = m_options.buildSettingsPorts && i < ports.size() ? ports[i] : 0;
        if (!server->listen(port)) qWarning() << "screen harness: cannot listen on port" << port;
        m_backends.push_back(std::move(server));
    }
    // This has to follow the loop, since a free port is known only once its server listens.
    if (!m_options.buildSettingsPorts) {
        // The bootstrap document names the same addresses, so that its
        // refresh keeps the client on this backend.
        QJsonObject config =
            QJsonObject{{QStringLiteral("touch_endpoint"), m_backends.front()->baseUrlString()},
                        {QStringLiteral("api_endpoints"), QJsonArray::fromStringList(apiEndpoints())},
                        {QStringLiteral("connection_config_url"), m_backends.front()->bootstrapUrl().toString()},
                        {QStringLiteral("endpoint_store_key"), AppConfig::fromBuildValues().endpointStoreKey}};
        backend().setBootstrapConfig(QJsonDocument(config).toJson(QJsonDocument::Compact));
    }
    backend().addAccount(devbackend::premiumDemoAccount());

    m_secure = std::make_shared<InMemorySecureStore>();
    m_reachability = std::make_shared<ManualInternetReachability>();
    if (m_options.standInNetwork) {
        m_network.emplace();
        m_network->applyToThisProcess();
        // Every server's host name answers on loopback in the stand-in network.
        for (const devbackend::Server& server : backend().servers()) {
            const QString host = server.host.isEmpty() ? server.id + QStringLiteral(".vpn.norvane.test") : server.host;
            m_network->setHost(host, QStringLiteral("127.0.0.1"));
        }
    }
}

ScreenHarness::~ScreenHarness() {
    // The views first (items may be deleted later by the event loop and
    // still reach their window), then the window, then the engine.
    m_startup.reset();
    if (m_window) {
        m_window->hide();
        // The list is a copy, so deleting an item, which removes it from its parent's children,
        // does not disturb the loop.
        const QList<QQuickItem*> items = m_window->contentItem()->childItems();
        for (QQuickItem* item : items) delete item;
    }
    // No event loop runs here to carry out deleteLater, so it is forced: once while the window
    // still exists, and once more for whatever the window's own destruction queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_engine.reset();
    // The services go before the network and the servers that they may still be using.
    ServiceRegistry::instance().reset();
    m_network.reset();
    m_backends.clear();
    qputenv("LOCALAPPDATA", m_previousLocalAppData);
}

QString ScreenHarness::demoEmail() const {
    return QString::fromLatin1(devbackend::kDemoEmail);
}

QStringList ScreenHarness::apiEndpoints() const {
    QStringList endpoints;
    for (const auto& server : m_backends) endpoints << server->baseUrlString();
    return endpoints;
}

bool ScreenHarness::start() {
    // What a returning user has stored: the language, the dashboard seen,
    // the sign-in tokens.
    {
        // The enclosing braces end this preferences object before the application starts.
        SharedPreferences prefs(std::make_shared<PreferencesStore>(PreferencesStore::defaultFilePath()));
        testsupport::run(prefs.setString(QString::fromLatin1(LocaleRepositoryImpl::appLocaleKey), m_options.language));
        if (m_options.dashboardSeen)
            testsupport::run(
                prefs.setBool(QString::fromLatin1(DashboardLocalDatasourceImpl::dashboardWasOpenedKey), true));
    }
    if (m_options.signedIn) {
        // The tokens come from the local server's own sign-in, so they are ones it has issued
        // itself.
        const devbackend::Tokens tokens = backend().signIn(demoEmail());
        AuthLocalDatasourceImpl local(m_secure);
        testsupport::run(local.saveTokenModel(TokenModel{tokens.accessToken, tokens.refreshToken, std::nullopt}));
    }

    DependencyOverrides overrides;
    if (!m_options.buildSettingsPorts) {
        AppConfig config = AppConfig::fromBuildValues();
        config.apiEndpoints = apiEndpoints();
        config.touchEndpoint = m_backends.front()->baseUrlString();
        config.connectionConfigUrl = m_backends.front()->bootstrapUrl().toString();
        // The factories capture by value because they may be called after this function's locals
        // are gone.
        overrides.appConfig = [config] { return config; };
    }
    overrides.secureStore = [secure = m_secure] { return secure; };
    overrides.reachability = [reachability = m_reachability] { return reachability; };
    if (m_network) {
        // The driver's own stand-in set-up (what a demo run gets from the
        // environment), with the tests' short limits.
        const QString dataDir = m_data.filePath(QStringLiteral("Norvane VPN"));
        overrides.tunnelPlatform = [dataDir]() -> std::shared_ptr<TunnelPlatform> {
            WindowsTunnelPaths paths = WindowsTunnelPaths::forApp();
            paths.dataDirectory = dataDir;
            auto options = standin::tunnelOptionsFromEnvironment(paths);
            if (!options) throw std::runtime_error("the stand-in network is not in this process's environment");
            options->timings = shrunkTimings();
            return WindowsTunnelPlatform::withOptions(std::move(*options));
        };
    }

    m_engine = std::make_unique<QQmlEngine>();
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(430, 900);
    m_window->setTitle(QStringLiteral("Norvane VPN"));
    m_window->show();
    // A window that is not exposed draws no frames, and the methods that wait for frames would
    // time out.
    if (!QTest::qWaitForWindowExposed(m_window.get())) return false;
    m_startup =
        std::make_unique<AppStartup>(m_engine.get(), m_window.get(), ServiceRegistry::instance(),
                                     [overrides](ServiceRegistry& r) { return configureDependencies(r, overrides); });
    if (!m_startup->start()) return false;
    (void)QTest::qWaitFor([this] { return m_startup->isRunning() || m_startup->failed(); }, 20000);
    // The wait ends on success, on failure or after 20 seconds; this one check covers the last
    // two.
    if (!m_startup->isRunning()) return false;
    // Counting starts here, so navigation during start-up is left out. The router is also the
    // connection's context, so the connection ends with it.
    if (AppRouter* r = router()) QObject::connect(r, &AppRouter::locationChanged, r, [this] { ++m_navigations; });
    return true;
}

bool ScreenHarness::openMainScreen() {
    return start() && waitForRoute(QStringLiteral("main")) && waitFor(QStringLiteral("serverCountryFlag")) &&
           waitUntilGone(QStringLiteral("servicePlanLoading"));
}

ServiceRegistry& ScreenHarness::registry() const {
    return ServiceRegistry::instance();
}

// Null until a router is registered, which lets route() answer with an empty string while the
// application is still starting.
AppRouter* ScreenHarness::router() const {
    if (!registry().isRegistered<AppRouter>()) return nullptr;
    return registry().get<AppRouter>().get();
}

QString ScreenHarness::route() const {
    return router() ? router()->currentRouteName() : QString();
}
QString ScreenHarness::location() const {
    return router() ? router()->location() : QString();
}

bool ScreenHarness::waitForRoute(const QString& routeName, int timeoutMs) const {
    if (QTest::qWaitFor([&] { return route() == routeName; }, timeoutMs)) return true;
    qWarning() << "screen harness: route is" << route() << "not" << routeName;
    return false;
}

QQuickItem* ScreenHarness::find(const QString& objectName) const {
    return m_window ? findIn(m_window->contentItem(), objectName) : nullptr;
}

QQuickItem* ScreenHarness::waitFor(const QString& objectName, int timeoutMs) const {
    QQuickItem* item = nullptr;
    if (QTest::qWaitFor([&] { return (item = find(objectName)) != nullptr; }, timeoutMs)) return item;
    qWarning() << "screen harness: no visible item" << objectName << "on route" << route();
    return nullptr;
}

// Hidden counts as gone, and so does an item that has not appeared yet: the call then returns true
// at once. Wait for the item first if its disappearance is what matters.
bool ScreenHarness::waitUntilGone(const QString& objectName, int timeoutMs) const {
    return QTest::qWaitFor([&] { return !find(objectName); }, timeoutMs);
}

// An empty result can mean an empty text as well as no visible item of that name.
QString ScreenHarness::text(const QString& objectName) const {
    QQuickItem* item = find(objectName);
    return item ? item->property("text").toString() : QString();
}

QRectF ScreenHarness::sceneRect(const QString& objectName) const {
    QQuickItem* item = find(objectName);
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

QQuickItem* ScreenHarness::findAccessible(QAccessible::Role role, const QString& name, int timeoutMs) const {
    if (!m_window) return nullptr;
    if (!QAccessible::isActive()) QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
    QQuickItem* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            // Searches breadth first, unlike find(), so the match nearest the root wins. Hidden
            // items are dropped with their children, and role and name must both match exactly. A
            // timeout gives null without a warning.
            QList<QQuickItem*> queue{m_window->contentItem()};
            while (!queue.isEmpty() && !found) {
                QQuickItem* item = queue.takeFirst();
                if (!item->isVisible()) continue;
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
                if (iface && iface->role() == role && iface->text(QAccessible::Name) == name) found = item;
                queue << item->childItems();
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

bool ScreenHarness::click(const QString& objectName) {
    QQuickItem* item = waitFor(objectName);
    if (!item) return false;
    // A page or popup still moving in is not yet where the click lands.
    QPointer<QQuickItem> guard(item);
    // Waiting delivers events that may destroy the item, so the guard is checked after the wait
    // and before the item is used again.
    if (!waitUntilAtRest(item) || !guard) return false;
    // The click goes to the window at the item's centre: an unscaled 100 by 40 item at (20, 30) is
    // clicked at (70, 50). Whatever lies on top there receives it.
    return clickAt(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)));
}

// At rest means the same scene rectangle in two successive frames. With x at 40, 20, 0, 0 the
// fourth frame returns true; the first one only fills `before`, so at least two frames are needed.
bool ScreenHarness::waitUntilAtRest(QQuickItem* item, int timeoutMs) const {
    if (!item || !m_window) return false;
    QPointer<QQuickItem> guard(item);
    QSignalSpy frames(m_window.get(), &QQuickWindow::afterAnimating);
    QElapsedTimer clock;
    clock.start();
    std::optional<QRectF> before;
    while (guard && clock.elapsed() < timeoutMs) {
        // Each frame advances the running animations once; a frame is asked
        // for, so that an item at rest is seen without waiting for one.
        const int seen = frames.count();
        m_window->requestUpdate();
        // Each frame wait has the full limit of its own, so the whole call can last longer than
        // timeoutMs.
        if (!QTest::qWaitFor([&] { return frames.count() > seen; }, timeoutMs)) break;
        const QRectF now = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (before && *before == now) return true;
        before = now;
    }
    // Also reached when the item was destroyed meanwhile; its name is then printed empty.
    qWarning() << "screen harness: the item" << (guard ? guard->objectName() : QString()) << "does not come to rest";
    return false;
}

// True says only that the click was sent, not that an item reacted to it.
bool ScreenHarness::clickAt(QPointF scenePoint) {
    if (!m_window) return false;
    QTest::mouseClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, scenePoint.toPoint());
    return true;
}

// `part` names a property of the found item that holds the wanted child item. A control that
// exposes a `textField` is then unwrapped to that inner item; without such a property the item
// itself is taken as the input.
QQuickItem* ScreenHarness::textInput(const QString& objectName, const char* part) const {
    QQuickItem* item = find(objectName);
    if (item && part) item = item->property(part).value<QQuickItem*>();
    if (!item) return nullptr;
    if (auto* inner = item->property("textField").value<QQuickItem*>()) return inner;
    return item;
}

bool ScreenHarness::type(const QString& objectName, const QString& text, const char* part) {
    if (!waitFor(objectName)) return false;
    QQuickItem* input = textInput(objectName, part);
    if (!input || !m_window) return false;
    input->forceActiveFocus();
    // Keys are sent to the window, which passes them to the item with active focus; without this
    // check the text could end up in another field.
    if (!input->hasActiveFocus()) return false;
    // The text has to be Latin-1, because toLatin1 gives 0 for other characters.
    for (QChar c : text) QTest::keyClick(m_window.get(), c.toLatin1());
    // Existing text is not cleared, so only the end is compared: typing "bc" into a field holding
    // "a" leaves "abc" and succeeds.
    return input->property("text").toString().endsWith(text);
}

void ScreenHarness::key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (m_window) QTest::keyClick(m_window.get(), key, modifiers);
}

// False also when no visible `appRoot` exists, so wait for the screen before relying on a false
// answer.
bool ScreenHarness::mirrored() const {
    QQuickItem* root = find(QStringLiteral("appRoot"));
    return root && root->property("mirrored").toBool();
}

namespace {

bool anImageLoads(QQuickItem* item) {
    if (!item || !item->isVisible()) return false;
    // QQuickImageBase::Status: Loading is 2.
    const QVariant status = item->property("status");
    // The class is checked as well, since another kind of item may have a `status` with a
    // different meaning.
    if (item->inherits("QQuickImageBase") && status.toInt() == 2) return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(), anImageLoads);
}

}  // namespace

bool ScreenHarness::waitForStillPicture(int timeoutMs) const {
    if (!m_window) return false;
    // Loading comes first: a picture without its images could look still and then change when they
    // arrive.
    if (!QTest::qWaitFor([this] { return !anImageLoads(m_window->contentItem()); }, timeoutMs)) return false;
    // Before each picture the queued events are delivered (a tap's state
    // change starts its animation), and between two pictures a frame is
    // drawn, which advances the running animations (a grab alone does not).
    // Still: three pictures in a row alike.
    QSignalSpy frames(m_window.get(), &QQuickWindow::afterAnimating);
    QElapsedTimer clock;
    clock.start();
    testsupport::drainPostedEvents();
    QImage before = grab();
    int alike = 0;
    while (clock.elapsed() < timeoutMs) {
        const int seen = frames.count();
        m_window->requestUpdate();
        if (!QTest::qWaitFor([&] { return frames.count() > seen; }, timeoutMs)) return false;
        testsupport::drainPostedEvents();
        QImage now = grab();
        // Counts matches between neighbours, so two matches make three equal pictures. For the
        // pictures A, B, B, B the count goes 0, 1, 2; any difference sets it back to 0.
        alike = now == before ? alike + 1 : 0;
        if (alike == 2) return true;
        before = std::move(now);
    }
    return false;
}

QImage ScreenHarness::grab() const {
    return m_window ? m_window->grabWindow() : QImage();
}

// Creates missing directories first, since QImage::save does not. Without a window the picture is
// null and saving returns false.
bool ScreenHarness::saveScreenshot(const QString& path) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return grab().save(path);
}

}  // namespace screens
