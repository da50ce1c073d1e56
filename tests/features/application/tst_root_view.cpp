// The root view under the offscreen platform: the start-up item, the waiting
// screen, the first navigation, and the failed start-up's error text.
#include "core/buses/inner_datasources.h"
#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "app/app_startup.h"
#include "fake_app_bloc.h"
#include "features/application/presentation/app.h"
#include "features/application/presentation/app_pages.h"
#include "features/dashboard/presentation/dashboard_page_state.h"
#include "l10n/s.h"
#include "features/shared/domain/web_view_params.h"
#include "support/qml_items.h"

#include <QDesktopServices>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>
#include "support/test_main.h"

namespace tst_root_view {

namespace {

// QDesktopServices calls its handler by slot name, so open must remain a slot taking a QUrl.
// Renaming it would still compile, but the string "open" given to setUrlHandler would no longer
// match.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Registers what the root view needs here, but no root state holder. It awaits nothing; it is a
// coroutine because AppStartup takes its registration step in that form.
QCoro::Task<void> registerShell(ServiceRegistry& r) {
    r.registerSingleton<AppInnerDatasource>([](ServiceRegistry&) { return std::make_shared<AppInnerDatasource>(); });
    r.registerSingleton<LifecycleInnerDatasource>(
        [](ServiceRegistry&) { return std::make_shared<LifecycleInnerDatasource>(); });
    r.registerSingleton<RoutingInnerDatasource>(
        [](ServiceRegistry&) { return std::make_shared<RoutingInnerDatasource>(); });
    r.registerSingleton<ServersInnerDatasource>(
        [](ServiceRegistry&) { return std::make_shared<ServersInnerDatasource>(); });
    r.registerLazySingleton<AppRouter>([](ServiceRegistry&) { return std::make_shared<AppRouter>(); });
    // Page states come from a factory but take the registered router, so navigation from a page
    // acts on the same router the tests read.
    r.registerFactory<DashboardPageState>(
        [](ServiceRegistry& r) { return std::make_shared<DashboardPageState>(nullptr, r.get<AppRouter>()); });
    co_return;
}

using testsupport::findItem;
using testsupport::visibleOnScreen;

}  // namespace

class TestRootView : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function and each data row. The registry
    // is shared by the whole process, so without the reset a router left by one test would carry
    // its location into the next.
    void init() { ServiceRegistry::instance().reset(); }
    void cleanup() { ServiceRegistry::instance().reset(); }

    void rootViewLoadsAndShowsTheFirstScreen() {
        QQmlEngine engine;
        QQuickWindow window;
        window.resize(430, 900);
        ServiceRegistry& registry = ServiceRegistry::instance();
        // The engine and the window are declared before startup, so they are destroyed after it.
        AppStartup startup(&engine, &window, registry, [](ServiceRegistry& r) -> QCoro::Task<void> {
            co_await registerShell(r);
            // The test's root state holder decides "welcome".
        });
        QVERIFY(startup.start());
        QVERIFY(startup.startupItem());
        // start() returning true does not yet mean the root view is there. rootItem() is read only
        // after this wait.
        QTRY_VERIFY(startup.isRunning());
        QVERIFY(!startup.failed());

        QQuickItem* root = startup.rootItem();
        QCOMPARE(root->objectName(), QString("appRoot"));
        // The layout mirrors for a right-to-left language.
        QCOMPARE(root->property("mirrored").toBool(), false);
        S::load(l10n::AppLocale("ar"));
        QTRY_COMPARE(root->property("mirrored").toBool(), true);
        // The language is global state, so it is put back to English for the checks and tests that
        // follow.
        S::load(l10n::AppLocale("en"));
        QTRY_COMPARE(root->property("mirrored").toBool(), false);
        // No state holder registered: the route tree stays on the waiting screen.
        QTRY_VERIFY(visibleOnScreen(findItem(window.contentItem(), "initPage")));
        QVERIFY(findItem(window.contentItem(), "initLoadingIndicator"));
        QCOMPARE(registry.get<AppRouter>()->location(), QString("/init-loader"));

        // Going somewhere shows that route's page on top.
        registry.get<AppRouter>()->goNamed("dashboard");
        QTRY_VERIFY(visibleOnScreen(findItem(window.contentItem(), "dashboardContinue")));
        // goNamed() replaces the pages, so the waiting screen leaves the item tree altogether.
        // That differs from the push below, which keeps the page beneath.
        QTRY_VERIFY(!findItem(window.contentItem(), "initPage"));
        // A route's extra value reaches its page (the web page hands its
        // address to the system browser, caught here).
        UrlCatcher catcher;
        // Catches https addresses in this process, so the test opens no real browser.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        registry.get<AppRouter>()->pushNamed("webview", QVariant::fromValue(WebViewParams{"https://x.invalid/t", "t"}));
        QQuickItem* address = nullptr;
        // The assignment sits inside the macro because the expression is evaluated anew on each
        // try; address then holds the item from the try that succeeded.
        QTRY_VERIFY((address = findItem(window.contentItem(), "webViewAddress")));
        QTRY_VERIFY(visibleOnScreen(address));
        QCOMPARE(address->property("text").toString(), QString("https://x.invalid/t"));
        // Comparing the whole list also checks that the address was handed over once, not once per
        // binding update or reload.
        QTRY_COMPARE(catcher.opened, QList<QUrl>{QUrl("https://x.invalid/t")});
        // The handler is registered for the whole process, so it is removed once the catcher has
        // done its work.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        // The page beneath stays, hidden.
        QQuickItem* dashboard = findItem(window.contentItem(), "dashboardContinue");
        QVERIFY(dashboard);
        QVERIFY(!visibleOnScreen(dashboard));
        // Going back shows it again.
        QVERIFY(registry.get<AppRouter>()->pop());
        QTRY_VERIFY(visibleOnScreen(findItem(window.contentItem(), "dashboardContinue")));
        QTRY_VERIFY(!findItem(window.contentItem(), "webViewAddress"));
    }

    // Every route shows its own page: the file its screen entry names is in
    // the module, and the route's page address leads to it.
    void everyRouteHasItsPage() {
        for (AppRoutes route : approutes::all) {
            const QString name = AppPages::pageName(route);
            QVERIFY2(!name.isEmpty(), qPrintable(approutes::toString(route)));
            // moduleFolder() has to be a resource path starting with a colon: QFile opens the
            // ":/..." form, and putting qrc in front of it below gives the "qrc:/..." address that
            // QML loads.
            QVERIFY2(QFile::exists(AppPages::moduleFolder() + name + ".qml"), qPrintable(name));
            QCOMPARE(AppPages::pageUrl(approutes::routeName(route)),
                     QUrl("qrc" + AppPages::moduleFolder() + name + ".qml"));
        }
        // A name that is no route leads to no page (and says so).
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("no route named \"nowhere\""));
        QCOMPARE(AppPages::pageUrl("nowhere"), QUrl());
    }

    // The views navigate by the Route enumeration; each value names the
    // AppRoutes member of its number.
    void viewsNavigateByRoute_data() {
        // call is a QML expression that must come out true, so rows where navigation is refused
        // start with "!". chain lists the router's pages from bottom to top after the call.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("chain");
        // Going to a nested route brings its parents along: Network alone yields main, settings,
        // network.
        QTest::newRow("go") << "Router.goTo(Route.Network)"
                            << "main,settings,network";
        QTest::newRow("go, last value") << "Router.goTo(Route.AcceptVpnPrivacyPolicy)"
                                        << "main,accept-vpn-privacy-policy";
        // goTo() builds main, profile; pushTo() then adds servers on top. The && means the push
        // runs only if the first step succeeded.
        QTest::newRow("push on top") << "Router.goTo(Route.Profile) && Router.pushTo(Route.Servers)"
                                     << "main,profile,servers";
        // Without its extra value the route is refused, and the router stays where it began.
        QTest::newRow("extra needed, none") << "!Router.goTo(Route.Webview)"
                                            << "init-loader";
        QTest::newRow("no such route") << "!Router.pushTo(99)"
                                       << "init-loader";
    }
    void viewsNavigateByRoute() {
        QFETCH(QString, call);
        QFETCH(QString, chain);
        ServiceRegistry::instance().registerLazySingleton<AppRouter>(
            [](ServiceRegistry&) { return std::make_shared<AppRouter>(); });
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The expression is the initial value of a property, so the navigation happens while
        // create() runs. Expected messages and the router must be set up before that.
        component.setData(("import QtQml\nimport Norvane.Core\nQtObject { property bool done: " + call + " }").toUtf8(),
                          QUrl());
        if (call.contains("99")) QTest::ignoreMessage(QtWarningMsg, "AppRouter: unknown route 99");
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QVERIFY(object->property("done").toBool());
        QCOMPARE(ServiceRegistry::instance().get<AppRouter>()->pageChain().join(','), chain);
    }

    // Equal counts together with a match for each member make the two enumerations correspond one
    // to one. An added route has to appear in both, with the same number.
    void routeValuesMatchTheMembers() {
        const QMetaEnum meta = QMetaEnum::fromType<routeenum::Route>();
        QCOMPARE(std::size_t(meta.keyCount()), approutes::all.size());
        for (AppRoutes route : approutes::all) {
            QString key = approutes::memberName(route);
            // QML enumeration keys begin with a capital, so a member such as loginByEmail is
            // looked up as LoginByEmail. An unknown key gives -1 and fails the comparison.
            key[0] = key[0].toUpper();
            QCOMPARE(meta.keyToValue(key.toLatin1().constData()), int(route));
        }
    }

    void firstNavigationEffectIsCarriedOut() {
        QQmlEngine engine;
        QQuickWindow window;
        ServiceRegistry& registry = ServiceRegistry::instance();
        AppStartup startup(&engine, &window, registry, registerShell);
        QVERIFY(startup.start());
        QTRY_VERIFY(startup.isRunning());
        // A root view with a state holder that goes to the dashboard.
        auto bloc = std::make_shared<FakeAppBloc>(AppRoutes::dashboard);
        // This second App takes its services from the same registry as startup. Its navigation
        // therefore moves the shared router, and the dashboard appears in the window that startup
        // filled.
        App app(App::servicesFrom(registry), [bloc] { return bloc; });
        QVERIFY(app.bloc());
        QTRY_COMPARE(registry.get<AppRouter>()->location(), QString("/dashboard"));
        QTRY_VERIFY(visibleOnScreen(findItem(window.contentItem(), "dashboardContinue")));
    }

    void failedRegistrationShowsAnErrorText() {
        QQmlEngine engine;
        QQuickWindow window;
        window.resize(430, 900);
        ServiceRegistry& registry = ServiceRegistry::instance();
        AppStartup startup(&engine, &window, registry, [](ServiceRegistry&) -> QCoro::Task<void> {
            throw std::runtime_error("preferences unreadable");
            // Not reached, but needed: it makes the lambda a coroutine, so the exception is stored
            // in the Task and surfaces when awaited instead of being thrown straight out of the
            // call.
            co_return;
        });
        // Attached before start(), so the signal is counted whether it comes during that call or
        // later.
        QSignalSpy failed(&startup, &AppStartup::startFailed);
        QTest::ignoreMessage(QtCriticalMsg, "Norvane VPN could not start: preferences unreadable");
        // start() still returns true here; a failed registration is reported through startFailed
        // and failed().
        QVERIFY(startup.start());
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(startup.failed());
        QVERIFY(!startup.isRunning());
        QQuickItem* error = findItem(window.contentItem(), "startupError");
        QVERIFY(error);
        QTRY_VERIFY(error->isVisible());
        QVERIFY(!error->property("text").toString().isEmpty());
    }
};

NORVANE_TEST_MAIN(TestRootView)

}  // namespace tst_root_view
#include "tst_root_view.moc"
