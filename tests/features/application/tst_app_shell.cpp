// The root view's logic without a window: effects carried out once, lifecycle
// changes on the bus, shut-down, and the error zone's ERROR line.
#include "core/buses/inner_datasources.h"
#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "core/services/logger/app_log_sink.h"
#include "core/services/logger/logger_service.h"
#include "core/services/platform/crash_reporter.h"
#include "app/app_startup.h"
#include "core/utils/error_zone.h"
#include "fake_app_bloc.h"
#include "features/application/presentation/app.h"
#include "support/coro.h"

#include <QCoroTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include "support/test_main.h"

namespace tst_app_shell {

namespace {

// Keeps log entries in memory in the order they were written, so a test can count them by level
// and compare their text exactly without a file.
class CapturingSink : public AppLogSink {
public:
    void write(LogLevel level, const QString& message) override { lines.append({level, message}); }
    QList<std::pair<LogLevel, QString>> lines;
    // Counts only error entries, so lines of other levels do not disturb a test. The cast is there
    // because count_if returns a wider signed type, while QCOMPARE wants the same type as the int
    // literals it is given.
    int errors() const {
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.first == LogLevel::error; }));
    }
};

// The callbacks below capture this, so a Fixture must stay where it was built and outlive the App
// that uses them. The tests declare it before the App, which means it is destroyed after it.
struct Fixture {
    App::Services services;
    std::shared_ptr<CapturingSink> sink = std::make_shared<CapturingSink>();
    std::shared_ptr<FakeAppBloc> bloc;
    int pushSubscriptions = 0;
    int pushDisposals = 0;
    int vpnSaves = 0;

    // The route is just passed on to the FakeAppBloc. The tests in this class leave it empty and
    // drive the App by publishing states themselves.
    explicit Fixture(std::optional<AppRoutes> firstRoute = std::nullopt) {
        services.lifecycleInnerDatasource = std::make_shared<LifecycleInnerDatasource>();
        services.serversInnerDatasource = std::make_shared<ServersInnerDatasource>();
        services.appInnerDatasource = std::make_shared<AppInnerDatasource>();
        services.routingInnerDatasource = std::make_shared<RoutingInnerDatasource>();
        services.appRouter = std::make_shared<AppRouter>();
        services.loggerService = std::make_shared<LoggerService>(std::make_shared<NoCrashReporter>(), sink);
        services.subscribeToPushes = [this](auto, auto) { ++pushSubscriptions; };
        services.disposePushes = [this] { ++pushDisposals; };
        // The co_return makes this lambda a coroutine; without it there would be no Task to
        // return. The body has nothing to wait for, so the counter tells that the save was
        // requested, not that anything was stored.
        services.saveVpnState = [this]() -> QCoro::Task<void> {
            ++vpnSaves;
            co_return;
        };
        bloc = std::make_shared<FakeAppBloc>(firstRoute);
    }
    // Captures the shared pointer by value, so each call gives the fixture's own state holder.
    // That is why f.bloc->publish() in a test reaches the App under test.
    App::BlocProvider provider() {
        return [b = bloc] { return b; };
    }
};

// Builds a state from the two parts these tests vary, the language and the pending effect. The
// rest stays as AppState::initial sets it.
AppState stateWith(const char* locale, std::optional<AppEffect> effect) {
    return AppState::initial(l10n::AppLocale(QString::fromLatin1(locale)), std::move(effect));
}

}  // namespace

// A bare sender of the link signal. Q_OBJECT in a .cpp file is why the generated .moc is included
// at the end.
class LinkSource : public QObject {
    Q_OBJECT
signals:
    void linkReceived(const QString& link);
};

class TestAppShell : public QObject {
    Q_OBJECT

private slots:
    // The text in case_ selects an if block in listenWhen(). A new row needs a block with the same
    // text, or both states stay default-constructed and the row tests nothing of its own.
    void listenWhen_data() {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<bool>("expected");
        QTest::newRow("no effect") << "none" << false;
        QTest::newRow("first navigate") << "first" << true;
        // An effect stays in the state after it has been carried out. Going from en to de with
        // navigate(main) on both sides is therefore no new request, and the expected answer is
        // false.
        QTest::newRow("locale change keeps navigate") << "locale-nav" << false;
        QTest::newRow("locale change keeps subscribe") << "locale-sub" << false;
        QTest::newRow("navigate to another route") << "other-route" << true;
        QTest::newRow("navigate then subscribe") << "subscribe" << true;
        QTest::newRow("subscribe then navigate") << "sub-nav" << true;
    }
    void listenWhen() {
        QFETCH(QString, case_);
        QFETCH(bool, expected);
        // Returns an optional so that the result fits stateWith() directly, where an empty
        // optional means no effect.
        const auto nav = [](AppRoutes r) { return std::optional<AppEffect>(AppEffect::navigate(r)); };
        const auto sub = std::optional<AppEffect>(AppEffect::subscribeToPushNotifications());
        AppState previous;
        AppState next;
        if (case_ == "none") {
            previous = stateWith("en", {});
            next = stateWith("de", {});
        }
        if (case_ == "first") {
            previous = stateWith("en", {});
            next = stateWith("en", nav(AppRoutes::welcome));
        }
        if (case_ == "locale-nav") {
            previous = stateWith("en", nav(AppRoutes::main));
            next = stateWith("de", nav(AppRoutes::main));
        }
        if (case_ == "locale-sub") {
            previous = stateWith("en", sub);
            next = stateWith("ar", sub);
        }
        if (case_ == "other-route") {
            previous = stateWith("en", nav(AppRoutes::main));
            next = stateWith("en", nav(AppRoutes::loginByEmail));
        }
        if (case_ == "subscribe") {
            previous = stateWith("en", nav(AppRoutes::main));
            next = stateWith("en", sub);
        }
        if (case_ == "sub-nav") {
            previous = stateWith("en", sub);
            next = stateWith("en", nav(AppRoutes::loginByEmail));
        }
        QCOMPARE(App::listenWhen(previous, next), expected);
    }

    // Follows the listenWhen rule through a real App: a state that repeats the previous effect
    // changes the language but leaves the router, the push subscription and the carried-out count
    // alone.
    void effectsFireOnceAcrossLanguageChanges() {
        Fixture f;
        App app(f.services, f.provider());
        QSignalSpy carried(&app, &App::effectCarriedOut);
        QVERIFY(app.bloc());
        QTRY_COMPARE(f.bloc->handled, 1);  // AppEvent.init was added

        f.bloc->publish(stateWith("en", AppEffect::navigate(AppRoutes::main)));
        // Compared at once, without running the event loop, so the App has to carry out the effect
        // before publish() returns.
        QCOMPARE(f.services.appRouter->location(), QString("/main"));
        // The user goes on; a change of language must not go back to /main.
        f.services.appRouter->pushNamed("settings");
        QSignalSpy localeChanged(&app, &App::localeChanged);
        // Same effect as before, new language. Carrying it out again would put the location back
        // to /main and lose the pushed settings page.
        f.bloc->publish(stateWith("de", AppEffect::navigate(AppRoutes::main)));
        QCOMPARE(localeChanged.count(), 1);
        QCOMPARE(app.localeName(), QString("de"));
        QCOMPARE(f.services.appRouter->location(), QString("/main/settings"));

        f.bloc->publish(stateWith("de", AppEffect::subscribeToPushNotifications()));
        QCOMPARE(f.pushSubscriptions, 1);
        f.bloc->publish(stateWith("ar", AppEffect::subscribeToPushNotifications()));
        QCOMPARE(f.pushSubscriptions, 1);
        QVERIFY(app.rightToLeft());
        // Four states published, two effects carried out: navigate(main) and the subscription. The
        // switches to de and ar repeat the effect before them and add nothing.
        QCOMPARE(carried.count(), 2);

        // A new request is carried out again.
        f.bloc->publish(stateWith("ar", AppEffect::navigate(AppRoutes::loginByEmail)));
        QCOMPARE(f.services.appRouter->location(), QString("/login-by-email"));
        QCOMPARE(carried.count(), 3);
    }

    void lifecycleStateFor_data() {
        QTest::addColumn<int>("appState");
        QTest::addColumn<int>("visibility");
        QTest::addColumn<int>("expected");
        QTest::newRow("active") << int(Qt::ApplicationActive) << int(QWindow::Windowed)
                                << int(AppLifecycleState::resumed);
        QTest::newRow("inactive") << int(Qt::ApplicationInactive) << int(QWindow::Windowed)
                                  << int(AppLifecycleState::inactive);
        // The application state alone would give inactive, as in the row above; the minimised
        // window turns it into hidden.
        QTest::newRow("minimised") << int(Qt::ApplicationInactive) << int(QWindow::Minimized)
                                   << int(AppLifecycleState::hidden);
        QTest::newRow("app hidden") << int(Qt::ApplicationHidden) << int(QWindow::Windowed)
                                    << int(AppLifecycleState::hidden);
        // Suspended gives paused even though the window still reports full screen.
        QTest::newRow("suspended") << int(Qt::ApplicationSuspended) << int(QWindow::FullScreen)
                                   << int(AppLifecycleState::paused);
        QTest::newRow("maximised active")
            << int(Qt::ApplicationActive) << int(QWindow::Maximized) << int(AppLifecycleState::resumed);
    }
    // The enums travel through the table as int and are compared as int, so a failing row prints
    // both numbers.
    void lifecycleStateFor() {
        QFETCH(int, appState);
        QFETCH(int, visibility);
        QFETCH(int, expected);
        QCOMPARE(int(App::lifecycleStateFor(Qt::ApplicationState(appState), QWindow::Visibility(visibility))), expected);
    }

    // Reports a full trip to the background and back. Each of the six changes must reach the bus
    // once and in order, including the states that occur twice.
    void lifecycleChangesReachTheBus() {
        Fixture f;
        App app(f.services, f.provider());
        std::vector<AppLifecycleEvent> seen;
        auto sub = f.services.lifecycleInnerDatasource->listen([&](const AppLifecycleEvent& e) { seen.push_back(e); });
        const std::vector<AppLifecycleState> reported = {AppLifecycleState::inactive, AppLifecycleState::hidden,
                                                         AppLifecycleState::paused,   AppLifecycleState::hidden,
                                                         AppLifecycleState::inactive, AppLifecycleState::resumed};
        for (AppLifecycleState state : reported) app.didChangeAppLifecycleState(state);
        // Waits for all six events before the loop below indexes seen by the positions of
        // reported.
        QTRY_COMPARE(seen.size(), reported.size());
        for (std::size_t i = 0; i < reported.size(); ++i) QCOMPARE(seen[i], AppLifecycleEvent::change(reported[i]));
        // ERROR lines only for inactive (twice here), each with its text.
        QCOMPARE(f.sink->errors(), 2);
        // Taking the first entry also checks that nothing was logged before the first inactive
        // state. The leading space is part of the expected text.
        QCOMPARE(f.sink->lines.first().second,
                 QString(" App lifecycle: AppLifecycleState.inactive - saving critical state"));
        // Six changes lead to two saves, so saving is not done on every change. The wait allows
        // for a save that runs later than the call.
        QTRY_COMPARE(f.vpnSaves, 2);
    }

    // Uses a real window instead of calling didChangeAppLifecycleState(), so it covers the path
    // from the window's own changes through observeLifecycle() to the bus.
    void windowMinimiseAndRestoreArePublished() {
        Fixture f;
        App app(f.services, f.provider());
        QWindow window;
        window.resize(100, 100);
        window.show();
        app.observeLifecycle(&window);
        std::vector<AppLifecycleState> seen;
        auto sub =
            f.services.lifecycleInnerDatasource->listen([&](const AppLifecycleEvent& e) { seen.push_back(e.state); });
        window.showMinimized();
        // The wait must come first, because back() on an empty vector is undefined.
        QTRY_VERIFY(!seen.empty());
        QVERIFY(seen.back() == AppLifecycleState::hidden);
        window.showNormal();
        // Whether the restored window also gets the focus is up to the platform, so the check
        // accepts whatever state is not hidden.
        QTRY_VERIFY(seen.back() != AppLifecycleState::hidden);
    }

    void disposeClosesTheBusesAndTheStateHolder() {
        Fixture f;
        App app(f.services, f.provider());
        QVERIFY(app.bloc());
        app.dispose();
        QVERIFY(f.services.lifecycleInnerDatasource->isClosed());
        QVERIFY(f.services.serversInnerDatasource->isClosed());
        QVERIFY(f.services.appInnerDatasource->isClosed());
        QVERIFY(f.services.routingInnerDatasource->isClosed());
        QVERIFY(f.bloc->isClosed());
        QCOMPARE(f.pushDisposals, 1);
        // Nothing is published after shut-down.
        app.didChangeAppLifecycleState(AppLifecycleState::inactive);
        // The same call before dispose() writes an ERROR line, so zero shows that the change was
        // dropped.
        QCOMPARE(f.sink->errors(), 0);
        // A second dispose() must do nothing more; the push disposal count stays at 1.
        app.dispose();
        QCOMPARE(f.pushDisposals, 1);
    }

    // Links are passed on between the first postFrameCallback() and dispose(). One that arrives
    // earlier is dropped, not kept for later, which is why handled ends with a single entry.
    void deepLinksAreHandedOnAfterTheFirstFrame() {
        Fixture f;
        LinkSource source;
        QStringList handled;
        f.services.handleDeepLink = [&](const QString& link) { handled << link; };
        f.services.deepLinkSource = &source;
        App app(f.services, f.provider());
        f.services.appRouter->goNamed("main");
        emit source.linkReceived("norvane://before-first-frame");
        QVERIFY(handled.isEmpty());
        app.postFrameCallback();
        // If the second call connected the source again, the next link would be handled twice and
        // the list comparison would fail.
        app.postFrameCallback();  // runs once
        emit source.linkReceived("norvane://open");
        QCOMPARE(handled, QStringList{"norvane://open"});
        // No navigation follows from a link.
        QCOMPARE(f.services.appRouter->location(), QString("/main"));
        app.dispose();
        // The source outlives the App's shut-down here, so the unchanged size shows that dispose()
        // ended the connection.
        emit source.linkReceived("norvane://after");
        QCOMPARE(handled.size(), 1);
    }

    void backgroundErrorLongAfterStartGivesOneErrorLine() {
        QTemporaryDir dir;
        // The logs folder does not exist in the fresh temporary directory, so it has to be created
        // before the file can appear.
        const QString logPath = dir.filePath("logs/app.log");
        ServiceRegistry registry;
        registry.registerSingleton<LoggerService>([&](ServiceRegistry&) {
            return std::make_shared<LoggerService>(std::make_shared<NoCrashReporter>(),
                                                   std::make_shared<FileAppLogSink>(logPath));
        });
        AppStartup::installErrorZone(registry);

        errorzone::launch(
            []() -> QCoro::Task<void> {
                // The timer lives in the coroutine's frame and so survives the wait. Throwing
                // after 200 ms means the exception comes out of a later turn of the event loop,
                // long after launch() has returned, where a try block around the call could not
                // catch it.
                QTimer timer;
                timer.setSingleShot(true);
                timer.start(200);
                co_await timer;
                throw std::runtime_error("background task failed");
            }(),
            QStringLiteral("background"));

        QTRY_VERIFY(QFile::exists(logPath));
        QFile file(logPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        // The final line break would give an empty last part, which the split drops. The count of
        // 1 then means the error was written once, not repeated by a second handler.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(" ERROR "));
        QVERIFY(lines.first().endsWith("background task failed"));

        // The application goes on.
        bool ticked = false;
        QTimer::singleShot(10, [&] { ticked = true; });
        QTRY_VERIFY(ticked);
        // The handler is set through a free function and is not owned by this test, so it is
        // cleared before the local registry goes out of scope.
        errorzone::setHandler({});
    }
};

NORVANE_TEST_MAIN(TestAppShell)

}  // namespace tst_app_shell
#include "tst_app_shell.moc"
