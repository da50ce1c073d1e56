// The root state holder and the first-screen decision.
#include "core/buses/inner_datasources.h"
#include "core/services/logger/app_log_sink.h"
#include "core/services/logger/logger_service.h"
#include "core/services/platform/crash_reporter.h"
#include "core/services/storage/preferences_store.h"
#include "core/utils/error_zone.h"
#include "features/application/data/repositories/locale_repository_impl.h"
#include "features/application/domain/usecases/init_app_use_case.h"
#include "features/application/presentation/bloc/app_bloc.h"
#include "features/auth/domain/repositories/auth_repository.h"
#include "features/dashboard/data/datasources/dashboard_local_datasource.h"
#include "features/dashboard/data/repositories/dashboard_repository_impl.h"
#include "features/dashboard/domain/repositories/dashboard_repository.h"
#include "support/coro.h"
#include "support/events.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>
#include "support/test_main.h"

namespace tst_app_bloc {

namespace {

// Decides whether getTokenModel returns a model or throws.
enum class Tokens { readable, missing };
// The third state stands for a flag whose reading itself throws, which is different from a flag
// that reads as false.
enum class Flag { set, unset, unreadable };

// Answers just the two questions the start-up decision asks. The remaining operations have no
// co_return, so they are plain functions that throw at the call itself and not through the
// returned task.
class FakeAuthRepository : public AuthRepository {
public:
    Tokens tokens = Tokens::missing;
    Flag authorizedOnce = Flag::unset;
    QCoro::Task<TokenModel> login(LoginEntity) override { throw std::logic_error("not used"); }
    QCoro::Task<TokenModel> signUp(SignUpEntity) override { throw std::logic_error("not used"); }
    QCoro::Task<bool> restore(QString) override { throw std::logic_error("not used"); }
    QCoro::Task<TokenModel> refresh() override { throw std::logic_error("not used"); }
    QCoro::Task<TokenModel> getTokenModel() override {
        // Missing tokens are reported by an exception, not by an empty model, so the caller has to
        // catch it to go on with the decision.
        if (tokens == Tokens::missing) throw std::runtime_error("EmptySecureStorageValue");
        TokenModel model;
        model.accessToken = "access";
        model.refreshToken = "refresh";
        co_return model;
    }
    QCoro::Task<bool> checkUserWasAuthorized() override {
        if (authorizedOnce == Flag::unreadable) throw std::runtime_error("preferences unreadable");
        co_return authorizedOnce == Flag::set;
    }
};

// Stands in for the stored "dashboard was opened" flag and counts the reads, which lets a test
// show that a signed-out start does not ask for it.
class FakeDashboardRepository : public DashboardRepository {
public:
    bool wasOpened = false;
    bool fails = false;
    int gets = 0;
    QCoro::Task<bool> get() override {
        // Counted before the possible throw, so a failed read counts as well.
        ++gets;
        if (fails) throw std::runtime_error("dashboard flag unreadable");
        co_return wasOpened;
    }
    QCoro::Task<Result<void>> save() override {
        wasOpened = true;
        co_return ok();
    }
};

// Keeps the message texts and drops their level, so tests can compare log lines but not their
// severity.
class CapturingSink : public AppLogSink {
public:
    void write(LogLevel, const QString& message) override { lines << message; }
    QStringList lines;
};

// Holds the fakes and the state holder under test. A test sets the fields first, then calls
// build(), then sends events. The hooks made by build() keep a pointer to this object, so it must
// stay where it is while the bloc lives.
struct Harness {
    // Must stay declared before store, whose initialiser takes its file path from it. Members are
    // destroyed in reverse order, so the directory also outlasts the harness's own reference to
    // the store.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> store = std::make_shared<PreferencesStore>(dir.filePath("preferences.json"));
    std::shared_ptr<FakeAuthRepository> auth = std::make_shared<FakeAuthRepository>();
    std::shared_ptr<FakeDashboardRepository> dashboard = std::make_shared<FakeDashboardRepository>();
    std::shared_ptr<AppInnerDatasource> bus = std::make_shared<AppInnerDatasource>();
    std::shared_ptr<CapturingSink> sink = std::make_shared<CapturingSink>();
    // Asked through a function at the time of use, not copied in build().
    QString systemLocale = "en_US";
    int firebaseCalls = 0;
    int pushInits = 0;
    int referrals = 0;
    int consents = 0;
    bool pushInitFails = false;
    bool firebaseFails = false;
    bool installSourceFails = false;
    // The dashboard flag read from the store, in place of the fake.
    bool dashboardFromStore = false;
    std::shared_ptr<LocaleRepository> localeRepository;
    std::shared_ptr<AppBloc> bloc;
    // The states in the order they were published. Effects replace one another in the current
    // state, so an earlier navigation can be found only here.
    std::vector<AppState> states;

    void build() {
        // Uses the same store as the tests, so a language saved or damaged through h.store is what
        // the repository reads.
        localeRepository = std::make_shared<LocaleRepositoryImpl>(std::make_shared<SharedPreferences>(store),
                                                                  [this] { return systemLocale; });
        auto useCase = std::make_shared<InitAppUseCase>(
            auth,
            [this]() -> QCoro::Task<void> {
                // Counted before the possible failure, so firebaseCalls tells how often the start
                // was tried.
                ++firebaseCalls;
                if (firebaseFails) throw std::runtime_error("firebase start failed");
                co_return;
            },
            localeRepository);
        AppBloc::PlatformHooks hooks;
        hooks.setUserConsent = [this]() -> QCoro::Task<void> {
            ++consents;
            co_return;
        };
        hooks.initializePushes = [this]() -> QCoro::Task<void> {
            ++pushInits;
            if (pushInitFails) throw std::runtime_error("push registration failed");
            co_return;
        };
        hooks.applyStoredReferralCode = [this]() -> QCoro::Task<bool> {
            ++referrals;
            // Thrown in every test that reaches this hook. Signed-in rows still expect the push
            // subscription afterwards, which shows that a referral error does not stop the
            // start-up. The co_return below keeps the lambda a coroutine.
            throw std::runtime_error("referral failed");  // ignored
            co_return false;
        };
        hooks.isExternalInstall = [this]() -> QCoro::Task<bool> {
            // An install source that cannot be determined must count as "not external", the same
            // answer as the normal false below.
            if (installSourceFails) throw std::runtime_error("install source unknown");
            co_return false;
        };
        auto logger = std::make_shared<LoggerService>(std::make_shared<NoCrashReporter>(), sink);
        std::shared_ptr<DashboardRepository> dashboardRepository = dashboard;
        // Read here and not later, so unlike the failure switches this one has no effect once
        // build() has run.
        if (dashboardFromStore) {
            dashboardRepository = std::make_shared<DashboardRepositoryImpl>(
                std::make_shared<DashboardLocalDatasourceImpl>(std::make_shared<SharedPreferencesAsync>(store)), nullptr);
        }
        bloc = std::make_shared<AppBloc>(useCase, bus, dashboardRepository, localeRepository, logger, hooks);
        // Connected after construction, so the initial state is not recorded: states.size() counts
        // published changes alone. The handler reads the state from the bloc, which already holds
        // the new one when the signal arrives.
        QObject::connect(bloc.get(), &BlocBase::stateChanged, [this] { states.push_back(bloc->state()); });
    }
    std::optional<AppEffect> effect() const { return bloc->state().appEffect; }
};

// Returns an optional so that the result has the same type as effect() and can be compared with it
// directly.
std::optional<AppEffect> navigate(AppRoutes route) {
    return AppEffect::navigate(route);
}
const std::optional<AppEffect> subscribe = AppEffect::subscribeToPushNotifications();

}  // namespace

class TestAppBloc : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // Runs before each test row and swallows errors sent to the zone. Tests that want to
        // examine them install their own handler afterwards.
        errorzone::setHandler([](std::exception_ptr, const QString&) {});
    }
    // Takes the handler away after each row. Some tests install one that writes to a local vector
    // by reference, and it must not be called once that vector is gone.
    void cleanup() { errorzone::setHandler({}); }

    void firstScreen_data() {
        // The enums travel as int and are cast back in firstScreen and the later tests built the
        // same way.
        QTest::addColumn<int>("tokens");
        QTest::addColumn<int>("authorizedOnce");
        QTest::addColumn<bool>("dashboardWasOpened");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("route");
        QTest::addColumn<bool>("signedIn");
        // The log names the decision "main", while the route is still refined: a dashboard flag
        // that reads false sends the user to the dashboard instead.
        QTest::newRow("tokens, dashboard never left")
            << int(Tokens::readable) << int(Flag::unset) << false << "main" << int(AppRoutes::dashboard) << true;
        QTest::newRow("tokens, dashboard left")
            << int(Tokens::readable) << int(Flag::set) << true << "main" << int(AppRoutes::main) << true;
        QTest::newRow("no tokens, authorised once") << int(Tokens::missing) << int(Flag::set) << false
                                                    << "login-by-email" << int(AppRoutes::loginByEmail) << false;
        // The dashboard flag is true here but makes no difference: without tokens it is not read,
        // which the count of 0 gets confirms.
        QTest::newRow("no tokens, never authorised")
            << int(Tokens::missing) << int(Flag::unset) << true << "welcome" << int(AppRoutes::welcome) << false;
        // A flag that cannot be read is treated like one that is not set, so the user lands on
        // welcome and not on the login screen.
        QTest::newRow("no tokens, flag unreadable")
            << int(Tokens::missing) << int(Flag::unreadable) << false << "welcome" << int(AppRoutes::welcome) << false;
    }
    void firstScreen() {
        QFETCH(int, tokens);
        QFETCH(int, authorizedOnce);
        QFETCH(bool, dashboardWasOpened);
        QFETCH(QString, logged);
        QFETCH(int, route);
        QFETCH(bool, signedIn);
        Harness h;
        h.auth->tokens = Tokens(tokens);
        h.auth->authorizedOnce = Flag(authorizedOnce);
        h.dashboard->wasOpened = dashboardWasOpened;
        h.build();
        h.bloc->add(AppEvent::init());

        // Start-up runs over several asynchronous steps, so the test turns the event loop until an
        // effect appears.
        QTRY_VERIFY(h.effect().has_value());
        // The first effect published is the navigation.
        const auto firstEffect =
            std::find_if(h.states.begin(), h.states.end(), [](const AppState& s) { return s.appEffect.has_value(); });
        QVERIFY(firstEffect != h.states.end());
        QCOMPARE(firstEffect->appEffect, navigate(AppRoutes(route)));
        QCOMPARE(h.firebaseCalls, 1);
        QCOMPARE(h.consents, 1);
        QVERIFY(h.sink->lines.contains("launch: first screen " + logged));
        if (signedIn) {
            // The subscription replaces the navigation as the current effect, which is why the
            // navigation was looked up in the recorded states above.
            QTRY_COMPARE(h.effect(), subscribe);
            QCOMPARE(h.pushInits, 1);
            QCOMPARE(h.referrals, 1);
            QCOMPARE(h.dashboard->gets, 1);
            // The navigation came before the push subscription.
            // The start locale "en" equals the first state: navigate, then subscribe.
            QCOMPARE(h.states.size(), std::size_t(2));
        } else {
            // Lets pending work run first; otherwise the zero counts below could pass merely
            // because a wrongly started step had not run yet.
            testsupport::drainPostedEvents();
            QCOMPARE(h.effect(), navigate(AppRoutes(route)));
            QCOMPARE(h.pushInits, 0);
            QCOMPARE(h.referrals, 0);
            QCOMPARE(h.dashboard->gets, 0);
        }
    }

    // Any other error in the decision leaves the waiting screen for the welcome route.
    void firstScreenFallsBackToWelcome() {
        Harness h;
        // With readable tokens alone the route would be main or dashboard, so the welcome route
        // can only come from the failing Firebase start.
        h.auth->tokens = Tokens::readable;
        h.firebaseFails = true;
        h.build();
        h.bloc->add(AppEvent::init());
        QTRY_COMPARE(h.effect(), navigate(AppRoutes::welcome));
        QVERIFY(h.sink->lines.contains("launch: first screen welcome"));
    }

    // A saved language that cannot be read (a damaged or hand-edited file)
    // counts as none saved: the system's language, and the user's own first
    // screen; the error is logged.
    void unreadableSavedLocaleKeepsTheRoute_data() {
        QTest::addColumn<int>("tokens");
        QTest::addColumn<int>("authorizedOnce");
        QTest::addColumn<int>("route");
        QTest::newRow("signed in") << int(Tokens::readable) << int(Flag::set) << int(AppRoutes::main);
        QTest::newRow("signed in before") << int(Tokens::missing) << int(Flag::set) << int(AppRoutes::loginByEmail);
        QTest::newRow("never signed in") << int(Tokens::missing) << int(Flag::unset) << int(AppRoutes::welcome);
    }
    void unreadableSavedLocaleKeepsTheRoute() {
        QFETCH(int, tokens);
        QFETCH(int, authorizedOnce);
        QFETCH(int, route);
        Harness h;
        h.auth->tokens = Tokens(tokens);
        h.auth->authorizedOnce = Flag(authorizedOnce);
        // Set so that the signed-in row leads to main; with false it would be the dashboard, as in
        // firstScreen.
        h.dashboard->wasOpened = true;
        // Differs from the default "en", so a result of "de" shows that the system's language was
        // really used.
        h.systemLocale = "de_DE";
        // Writes a number where the locale is expected as text, directly into the store and past
        // the typed setter.
        h.store->setValue("app_locale", 5);
        std::vector<QString> zone;
        errorzone::setHandler([&](std::exception_ptr e, const QString&) { zone.push_back(errorzone::describe(e)); });
        h.build();
        h.bloc->add(AppEvent::init());
        QTRY_VERIFY(h.effect().has_value());
        const auto firstEffect =
            std::find_if(h.states.begin(), h.states.end(), [](const AppState& s) { return s.appEffect.has_value(); });
        QVERIFY(firstEffect != h.states.end());
        QCOMPARE(firstEffect->appEffect, navigate(AppRoutes(route)));
        QCOMPARE(h.bloc->state().locale.toString(), QString("de"));
        // One report and no more: the damaged value is not reported a second time during the
        // start.
        QCOMPARE(zone.size(), std::size_t(1));
        // The report has to name the key, so that the log tells which setting is damaged.
        QVERIFY2(zone.front().contains("app_locale"), qPrintable(zone.front()));
    }

    void startLocale_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("expected");
        // A saved language wins over the system's, here "de" over "ru_RU".
        QTest::newRow("saved German") << "de"
                                      << "ru_RU"
                                      << "de";
        // An empty saved value means that nothing is written to the store. The region is dropped
        // from the system's locale, so "uk_UA" becomes "uk".
        QTest::newRow("system Ukrainian") << ""
                                          << "uk_UA"
                                          << "uk";
        // Swedish is not among the languages offered here, so the start falls back to English.
        QTest::newRow("system Swedish") << ""
                                        << "sv_SE"
                                        << "en";
    }
    void startLocale() {
        QFETCH(QString, saved);
        QFETCH(QString, system);
        QFETCH(QString, expected);
        Harness h;
        h.systemLocale = system;
        // The write is run to its end before build(), so the start finds the saved value.
        if (!saved.isEmpty()) testsupport::run(SharedPreferences(h.store).setString("app_locale", saved));
        h.build();
        h.bloc->add(AppEvent::init());
        QTRY_VERIFY(h.effect().has_value());
        QCOMPARE(h.bloc->state().locale.toString(), expected);
    }

    void failedTokenReadDoesNotStopTheDecision() {
        Harness h;
        // getTokenModel throws in this state, yet the next question, whether the user was
        // authorised before, must still be asked and lead to the login screen.
        h.auth->tokens = Tokens::missing;
        h.auth->authorizedOnce = Flag::set;
        h.build();
        h.bloc->add(AppEvent::init());
        QTRY_COMPARE(h.effect(), navigate(AppRoutes::loginByEmail));
    }

    void switchesArriveThroughTheBus() {
        Harness h;
        // Needed for the later switch to main: with an unopened dashboard the main branch would
        // lead to the dashboard route.
        h.dashboard->wasOpened = true;
        h.build();
        // No init event is sent in this test; the bloc listens to the bus from its construction
        // on.
        h.bus->add(AppEvent::switchNavigation(AppRoutes::loginByEmail));
        QTRY_COMPARE(h.effect(), navigate(AppRoutes::loginByEmail));
        const std::size_t published = h.states.size();
        // The same switch again publishes nothing.
        h.bus->add(AppEvent::switchNavigation(AppRoutes::loginByEmail));
        // Gives a second publication the chance to happen before the count is compared.
        testsupport::drainPostedEvents();
        QCOMPARE(h.states.size(), published);
        // A sign-in runs the main branch again.
        h.bus->add(AppEvent::switchNavigation(AppRoutes::main));
        // The switch to main does more than navigate: it also runs the steps after sign-in, which
        // end in the push subscription.
        QTRY_COMPARE(h.effect(), subscribe);
        // By now the subscription has replaced the navigation to main, so that state is searched
        // for among the recorded ones.
        QVERIFY(std::find(h.states.begin(), h.states.end(),
                          AppState::initial(l10n::AppLocale("en"), navigate(AppRoutes::main))) != h.states.end());
    }

    void pushRegistrationFailureStopsBeforeSubscription() {
        Harness h;
        h.auth->tokens = Tokens::readable;
        h.dashboard->wasOpened = true;
        h.pushInitFails = true;
        std::vector<QString> zone;
        errorzone::setHandler([&](std::exception_ptr e, const QString&) { zone.push_back(errorzone::describe(e)); });
        h.build();
        h.bloc->add(AppEvent::init());
        // Waits on the error zone because the failing step publishes no state that could be waited
        // for.
        QTRY_COMPARE(zone.size(), std::size_t(1));
        QCOMPARE(zone.front(), QString("push registration failed"));
        testsupport::drainPostedEvents();
        // The navigation came before the push registration, so it stays the current effect and no
        // subscription follows.
        QCOMPARE(h.effect(), navigate(AppRoutes::main));
        // The referral code is applied after the push registration, so a failure there skips it.
        QCOMPARE(h.referrals, 0);
    }

    // A signed-in start never ends on the waiting screen: a step on the way
    // to the first screen that fails reaches the error zone and counts as
    // "no" (a dashboard flag that cannot be read shows the dashboard), and
    // the post-sign-in start-up follows.
    void signedInStartSurvivesUnreadableSteps_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("route");
        // Runs the real repository over the store, where the flag is the text "yes" instead of a
        // boolean.
        QTest::newRow("dashboard flag not a boolean in the file") << "damagedFlag" << int(AppRoutes::dashboard);
        QTest::newRow("dashboard flag cannot be read") << "flagFails" << int(AppRoutes::dashboard);
        // The dashboard flag reads normally as true in this row, so the route stays main although
        // the install source fails.
        QTest::newRow("install source cannot be asked") << "installSourceFails" << int(AppRoutes::main);
    }
    void signedInStartSurvivesUnreadableSteps() {
        QFETCH(QString, fault);
        QFETCH(int, route);
        Harness h;
        h.auth->tokens = Tokens::readable;
        // True on purpose: if the failing read were ignored and this value used, the route would
        // be main, so reaching the dashboard shows that the failure counted as "no".
        h.dashboard->wasOpened = true;
        if (fault == "damagedFlag") {
            h.dashboardFromStore = true;
            h.store->setValue("dashboard_was_opened", "yes");
        }
        h.dashboard->fails = fault == "flagFails";
        h.installSourceFails = fault == "installSourceFails";
        std::vector<QString> zone;
        errorzone::setHandler([&](std::exception_ptr e, const QString&) { zone.push_back(errorzone::describe(e)); });
        h.build();
        h.bloc->add(AppEvent::init());
        // The subscription comes last, so waiting for it means that the whole signed-in start has
        // run despite the fault.
        QTRY_COMPARE(h.effect(), subscribe);
        const auto firstEffect =
            std::find_if(h.states.begin(), h.states.end(), [](const AppState& s) { return s.appEffect.has_value(); });
        QVERIFY(firstEffect != h.states.end());
        QCOMPARE(firstEffect->appEffect, navigate(AppRoutes(route)));
        // Just the injected fault arrives here. The referral hook throws in this run too, but its
        // error is not passed to the zone.
        QCOMPARE(zone.size(), std::size_t(1));
        QCOMPARE(h.pushInits, 1);
    }

    void changeLocaleStoresAndKeepsTheEffect() {
        Harness h;
        h.build();
        // A plain switch gives the state an effect to keep, without running the whole start-up.
        h.bloc->add(AppEvent::switchNavigation(AppRoutes::welcome));
        QTRY_COMPARE(h.effect(), navigate(AppRoutes::welcome));
        h.bloc->changeLocale("ar");
        QTRY_COMPARE(h.bloc->state().locale.toString(), QString("ar"));
        // Changing the language must carry the current effect over; losing it would leave the
        // state without its route.
        QCOMPARE(h.effect(), navigate(AppRoutes::welcome));
        // Read through a new SharedPreferences on the same store, which shows that the choice was
        // stored and not just held in the state.
        QCOMPARE(SharedPreferences(h.store).getString("app_locale"), std::optional<QString>("ar"));
    }

    void closedHolderIgnoresTheBus() {
        Harness h;
        h.build();
        h.bloc->close();
        // Closing takes the bloc off the bus, so a switch sent afterwards finds no listener.
        QVERIFY(!h.bus->hasListener());
        h.bus->add(AppEvent::switchNavigation(AppRoutes::welcome));
        // Events given directly to a closed bloc are dropped as well: after pending work has run
        // there is neither a state nor a Firebase start.
        h.bloc->add(AppEvent::init());
        testsupport::drainPostedEvents();
        QVERIFY(h.states.empty());
        QCOMPARE(h.firebaseCalls, 0);
    }

    void textForms() {
        // An absent effect is printed as null, and the locale of a default state is "en".
        QCOMPARE(AppState::initial().toString(), QString("AppState.initial(locale: en, appEffect: null)"));
        QCOMPARE(AppState::initial(l10n::AppLocale("de"), AppEffect::navigate(AppRoutes::main)).toString(),
                 QString("AppState.initial(locale: de, appEffect: AppEffect.navigate(route: AppRoutes.main))"));
        QCOMPARE(AppEffect::subscribeToPushNotifications().toString(),
                 QString("AppEffect.subscribeToPushNotifications()"));
    }
};

NORVANE_TEST_GUILESS_MAIN(TestAppBloc)

}  // namespace tst_app_bloc
#include "tst_app_bloc.moc"
