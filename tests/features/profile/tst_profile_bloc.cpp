// The account page's state holder over the real account data and calls,
// against the local backend on loopback: the joined load of profile and
// quota with the plan and quota texts, a failed load, sign-out, deletion,
// and failures that reach the page once.
#include "core/buses/app_event.h"
#include "core/services/vpn/tunnel/tunnel_platform.h"
#include "core/services/vpn/vpn_interactor.h"
#include "dev_backend.h"
#include "features/profile/data/datasources/profile_remote_datasource.h"
#include "features/profile/data/repositories/profile_repository_impl.h"
#include "features/profile/domain/entities/app_user.h"
#include "features/profile/domain/usecases/get_limits_use_case.h"
#include "features/profile/domain/usecases/profile_use_cases.h"
#include "features/profile/presentation/bloc/profile_bloc.h"
#include "l10n/s.h"
#include "support/backend_stack.h"
#include "support/coro.h"
#include "support/events.h"

#include <QSignalSpy>
#include <QTest>
#include "support/test_main.h"

namespace tst_profile_bloc {

using testsupport::run;

namespace {

// The LL suffix makes this 64-bit, so products such as 10 * kGb (10737418240) do not overflow an
// int.
constexpr qint64 kGb = 1024LL * 1024 * 1024;
// Reading and deleting the account share this path, so a fault meant for just one of them has to
// name the method too.
const QString kProfilePath = QStringLiteral("/v1/profile");
const QString kLimitsPath = QStringLiteral("/v1/profile/limits");
const QString kLogoutPath = QStringLiteral("/v1/auth/logout");

// A tunnel whose operations finish at once and do nothing, so that the repository can have a real
// VPNInteractor without touching the system's network.
class QuietTunnel final : public TunnelPlatform {
public:
    // The co_return makes the body a coroutine; an empty body would return no task for the caller
    // to await.
    QCoro::Task<void> connect(ConfigWithOutbound) override { co_return; }
    QCoro::Task<void> disconnect() override { co_return; }
    TunnelStatus currentStatus() const override { return {}; }
    QCoro::Task<void> clearLastConfig() override { co_return; }
};

// Client side of one test: the base's services plus the repository, the shared AppUser and a
// record of application events. The listener captures this, so the object must stay at one
// address, which the tests ensure by holding it in a unique_ptr.
struct Stack : testsupport::BackendStack {
    explicit Stack(const QString& endpoint) : BackendStack({endpoint}) {
        VPNInteractorOptions options;
        // Set to zero so that this option adds no waiting to a test.
        options.forceUpdateDelay = std::chrono::milliseconds(0);
        vpn = std::make_shared<VPNInteractor>(
            std::make_shared<QuietTunnel>(), [] { return nullptr; }, [] { return nullptr; }, nullptr, options);
        // The repository gets the same appUser that the tests look at, so they can see which
        // profile it holds after a load and that it is cleared after a deletion.
        repository = std::make_shared<ProfileRepositoryImpl>(std::make_shared<ProfileRemoteDatasourceImpl>(authHttp),
                                                             converter, local, appInner, appUser, prefsAsync, vpn);
        // Collects the events in order of arrival, which lets a test compare the whole list and so
        // notice an extra event as well as a missing one.
        subscription = appInner->listen([this](const AppEvent& event) { events.append(event); });
    }
    // As the registry builds it (place 103).
    std::unique_ptr<ProfileBloc> bloc() {
        // Each call gives the caller a new holder with its own state. The use cases share the one
        // repository, so holders of the same stack work on the same tokens and the same AppUser.
        return std::make_unique<ProfileBloc>(
            std::make_shared<LogoutUseCase>(repository), std::make_shared<LoadProfileUseCase>(repository),
            std::make_shared<DeleteProfileUseCase>(repository), std::make_shared<GetLimitsUseCase>(repository),
            std::make_shared<GetSubscriptionTypeUseCase>());
    }
    // Asks the secure store directly instead of going through the repository, so it shows what is
    // really stored. It tells only whether an entry exists, not whether the backend would accept
    // it.
    bool tokensStored() { return run(secure->read(QStringLiteral("token_model"))).has_value(); }

    std::shared_ptr<VPNInteractor> vpn;
    // Initialised here and not in the constructor body, because the body already passes it on to
    // the repository.
    std::shared_ptr<AppUser> appUser = std::make_shared<AppUser>();
    std::shared_ptr<ProfileRepositoryImpl> repository;
    QList<AppEvent> events;
    // Declared last so that it is destroyed first: no event can then be appended to a list that is
    // already gone.
    BusSubscription subscription;
};

// The one application event these tests expect, both after signing out and after a deletion.
const AppEvent kToLogin = AppEvent::switchNavigation(AppRoutes::loginByEmail);

}  // namespace

class TstProfileBloc : public QObject {
    Q_OBJECT

    std::unique_ptr<devbackend::DevBackend> m_backend;
    // Stays empty until startWith(), since each test chooses its account first.
    std::unique_ptr<Stack> m_stack;
    devbackend::Account m_user;

    // Registers the account, builds the client and signs it in. The order matters: signIn() needs
    // an account the backend knows, and storeTokens() needs the stack. Call it before asking for a
    // holder, because m_stack is null until then.
    void startWith(devbackend::Account account) {
        m_user = m_backend->addAccount(std::move(account));
        m_stack = std::make_unique<Stack>(m_backend->baseUrlString());
        m_stack->storeTokens(m_backend->signIn(m_user.email));
    }

    // A holder that has finished its load.
    std::unique_ptr<ProfileBloc> loaded() {
        // Returns null if the wait runs out, so callers check the pointer before using it. QVERIFY
        // cannot be used in here, because it expands to a plain return and this function has to
        // return a value.
        auto bloc = m_stack->bloc();
        bloc->add(ProfileEvent::load());
        // The answers come in through the event loop, so the state is still the initial one right
        // after add(). Waiting this way keeps the loop running.
        if (!QTest::qWaitFor([&] { return !bloc->isInitial(); })) return nullptr;
        return bloc;
    }

private slots:
    void initTestCase() { S::load(QStringLiteral("en")); }

    // Only the backend is made here; the account differs from test to test and is added by
    // startWith().
    void init() {
        m_backend = std::make_unique<devbackend::DevBackend>();
        QVERIFY(m_backend->listen());
    }

    void cleanup() {
        // The holders are local to the tests and already destroyed by now, so the stack can go,
        // and after it the backend it was connected to.
        m_stack.reset();
        m_backend.reset();
        S::load(QStringLiteral("en"));  // after a language test that failed half-way
    }

    // Each row sets up one account and gives the texts the page must show for it. The last column
    // joins four view fields into one string, so a single comparison covers the numbers, the unit
    // and the low mark.
    void loadJoinsProfileAndQuota_data() {
        QTest::addColumn<bool>("verified");
        QTest::addColumn<bool>("premium");
        QTest::addColumn<QString>("accessLevel");
        QTest::addColumn<QString>("activeUntil");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("maximum");  // -1: none
        QTest::addColumn<QString>("nextReset");
        QTest::addColumn<QString>("planName");
        QTest::addColumn<QString>("planTitle");
        QTest::addColumn<QString>("quota");  // remaining/maximum unit, "low" when red; empty: hidden

        const QString until = QStringLiteral("2030-01-15T12:00:00");
        const QString reset = QStringLiteral("2027-02-01T12:00:00");
        // Remaining is the maximum minus the usage: 10 GB - 1 GB gives 9.0.
        QTest::newRow("premium until a date, 1 of 10 GB used")
            << true << true << "premium" << until << kGb << 10 * kGb << reset << "Premium"
            << "Subscription plan"
            << "9.0/10.0 GB";
        // Without an end date the maximum is what makes this a package, so the title changes while
        // the plan name stays Premium.
        QTest::newRow("premium access without an end date but a maximum: package") << true << true << "premium"
                                                                                   << "" << 2 * kGb << 10 * kGb << ""
                                                                                   << "Premium"
                                                                                   << "Package"
                                                                                   << "8.0/10.0 GB";
        // The premium flag and access level alone are not enough: with no end date, no maximum and
        // no next reset the name falls back to Free.
        QTest::newRow("premium access without end date nor maximum: no classification") << true << true << "premium"
                                                                                        << "" << kGb << qint64(-1) << ""
                                                                                        << "Free"
                                                                                        << "Subscription plan"
                                                                                        << "";
        // Nothing used yet, so remaining equals the maximum and the text reads 5.0/5.0.
        QTest::newRow("basic") << true << false << "basic"
                               << "" << 0LL << 5 * kGb << ""
                               << "Basic"
                               << "Subscription plan"
                               << "5.0/5.0 GB";
        // 10 - 8 leaves exactly 2.0, which still counts as low. Together with the next row this
        // pins the boundary.
        QTest::newRow("free, 2.0 of 10 GB left is red") << true << false << ""
                                                        << "" << 8 * kGb << 10 * kGb << ""
                                                        << "Free"
                                                        << "Subscription plan"
                                                        << "2.0/10.0 GB low";
        // 7.9 * 1073741824 is 8482560409.6, cut to whole bytes by the cast. About 2.1 GB remain,
        // just above the low mark.
        QTest::newRow("2.1 of 10 GB left is blue") << true << false << ""
                                                   << "" << qint64(7.9 * double(kGb)) << 10 * kGb << ""
                                                   << "Free"
                                                   << "Subscription plan"
                                                   << "2.1/10.0 GB";
        // 10 - 10 leaves 0, and the text is then hidden instead of showing 0.0/10.0.
        QTest::newRow("used up: no quota text") << true << false << ""
                                                << "" << 10 * kGb << 10 * kGb << ""
                                                << "Free"
                                                << "Subscription plan"
                                                << "";
        QTest::newRow("no maximum: no quota text") << true << false << ""
                                                   << "" << kGb << qint64(-1) << ""
                                                   << "Free"
                                                   << "Subscription plan"
                                                   << "";
        // The same usage and maximum as in the first row, but an account that is not verified gets
        // no quota text.
        QTest::newRow("not verified: no quota text") << false << false << ""
                                                     << "" << kGb << 10 * kGb << ""
                                                     << "Free"
                                                     << "Subscription plan"
                                                     << "";
        // No access level and no end date here; the flag with a next reset is enough for Premium.
        QTest::newRow("premium flag with a next reset") << true << true << ""
                                                        << "" << kGb << 10 * kGb << reset << "Premium"
                                                        << "Subscription plan"
                                                        << "9.0/10.0 GB";
    }

    void loadJoinsProfileAndQuota() {
        QFETCH(bool, verified);
        QFETCH(bool, premium);
        QFETCH(QString, accessLevel);
        QFETCH(QString, activeUntil);
        QFETCH(qint64, used);
        QFETCH(qint64, maximum);
        QFETCH(QString, nextReset);
        QFETCH(QString, planName);
        QFETCH(QString, planTitle);
        QFETCH(QString, quota);
        devbackend::Account account{.email = "account@norvane.test", .password = "secret-password"};
        account.isVerified = verified;
        account.isPremium = premium;
        account.accessLevelId = accessLevel;
        account.activeUntil = activeUntil;
        account.currentUsage = used;
        // With -1 in the table the field is left unset, so the backend has no maximum to report.
        if (maximum >= 0) account.maxUsage = maximum;
        account.nextReset = nextReset;
        // The account is handed over here, so all its fields have to be set before this call.
        startWith(account);

        auto bloc = m_stack->bloc();
        QSignalSpy shown(bloc.get(), &ProfileBloc::failureToShow);
        QList<ProfileState> states;
        // Stores a copy at each change, so the list keeps what a listener saw at that moment even
        // after the holder moves on.
        connect(bloc.get(), &BlocBase::stateChanged, this, [&] { states << bloc->state(); });
        QVERIFY(bloc->isInitial());
        bloc->add(ProfileEvent::load());
        // The first state has to carry both answers. The next two lines confirm that each path was
        // asked once by the time it appeared.
        QTRY_COMPARE(states.size(), 1);
        QCOMPARE(m_backend->requestCount("GET", kProfilePath), 1);
        QCOMPARE(m_backend->requestCount("GET", kLimitsPath), 1);
        // The account part is dereferenced unchecked, which is fine only for a state that comes
        // after the initial one.
        const ProfileAccount& state = *states[0].account;
        QVERIFY(!state.failure && !state.showMessage && !state.isLoading);
        QCOMPARE(state.profile->email, m_user.email);
        QCOMPARE(state.limits->limits.currentUsage, used);
        // The held profile is the one shown.
        QCOMPARE(m_stack->appUser->profile, state.profile);

        // The view is worked out from the state, so these checks cover the texts the page binds to
        // and not just the raw data.
        const AccountView view = bloc->view();
        QCOMPARE(view.email, m_user.email);
        QCOMPARE(view.planName, planName);
        QCOMPARE(view.planTitle, planTitle);
        QCOMPARE(view.verified, verified);
        // Only checks that the date text is there when the account has a date and empty otherwise;
        // datesInTheCurrentLanguage() checks the wording.
        QCOMPARE(view.activeUntilText.isEmpty(), activeUntil.isEmpty());
        QCOMPARE(view.nextResetText.isEmpty(), nextReset.isEmpty());
        // Rebuilt in the form of the table, for example "2.0/10.0 GB low". It stays empty when the
        // view hides the remaining quota.
        QString shownQuota;
        if (view.hasRemaining) {
            shownQuota =
                view.remainingText + "/" + view.maximumText + " " + view.unitText + (view.remainingLow ? " low" : "");
        }
        QCOMPARE(shownQuota, quota);
        QCOMPARE(shown.count(), 0);
    }

    void datesInTheCurrentLanguage() {
        devbackend::Account account{.email = "account@norvane.test", .password = "secret-password"};
        account.isPremium = true;
        account.accessLevelId = QStringLiteral("premium");
        account.activeUntil = QStringLiteral("2030-01-15T12:00:00");
        account.maxUsage = 10 * kGb;
        account.nextReset = QStringLiteral("2027-02-01T12:00:00");
        startWith(account);
        // The holder is created while English is loaded, which is what the month names below
        // depend on.
        auto bloc = loaded();
        QVERIFY(bloc);
        QCOMPARE(bloc->view().activeUntilText, QStringLiteral("Jan 15, 2030"));
        QCOMPARE(bloc->view().nextResetText, QStringLiteral("Feb 1, 2027"));
    }

    // A change of language renews the view's texts alone (viewChanged once,
    // no new state); the same language again, or a closed holder, changes
    // nothing.
    void aChangeOfLanguageRenewsTheView() {
        devbackend::Account account{.email = "account@norvane.test", .password = "secret-password"};
        account.isVerified = false;
        account.activeUntil = QStringLiteral("2030-01-15T12:00:00");
        account.maxUsage = 10 * kGb;
        startWith(account);
        auto bloc = loaded();
        QVERIFY(bloc);
        // A copy, not a reference, so it still holds the English texts after the view has been
        // renewed.
        const AccountView english = bloc->view();
        QSignalSpy viewChanged(bloc.get(), &ProfileBloc::viewChanged);
        QSignalSpy stateChanged(bloc.get(), &BlocBase::stateChanged);

        // The count is checked straight after the call without running the event loop, so the view
        // has to be renewed before S::load() returns.
        S::load(QStringLiteral("ru"));
        QCOMPARE(viewChanged.count(), 1);
        // A view built anew from the unchanged state must equal the held one, which shows that the
        // renewal used the current language and left nothing stale.
        QCOMPARE(bloc->view(), AccountView::from(*bloc->state().account));
        QCOMPARE(bloc->view().planName, S::current().accountSubscriptionSubscriptionTypeFree());
        QVERIFY(bloc->view().planName != english.planName);
        QVERIFY(bloc->view().activeUntilText != english.activeUntilText);
        // Data that does not depend on the language has to survive the renewal.
        QCOMPARE(bloc->view().email, english.email);
        S::load(QStringLiteral("ru"));
        QCOMPARE(viewChanged.count(), 1);
        S::load(QStringLiteral("en"));
        QCOMPARE(viewChanged.count(), 2);
        // Going back to English gives a view equal to the first one, so switching languages loses
        // nothing.
        QCOMPARE(bloc->view(), english);
        QCOMPARE(stateChanged.count(), 0);

        // The object still exists after close() and the spy is still attached, so an unchanged
        // count means that the holder itself stopped reacting.
        bloc->close();
        S::load(QStringLiteral("ru"));
        QCOMPARE(viewChanged.count(), 2);
        S::load(QStringLiteral("en"));
    }

    // Each property group notifies only when its own value changed: the load
    // changes `isInitial` and the view, a refused sign-out only `isLoading`
    // (there and back).
    void eachGroupNotifiesItsOwnChanges() {
        startWith({.email = "account@norvane.test", .password = "secret-password"});
        auto bloc = m_stack->bloc();
        QSignalSpy initial(bloc.get(), &ProfileBloc::initialChanged);
        QSignalSpy loading(bloc.get(), &ProfileBloc::loadingChanged);
        QSignalSpy view(bloc.get(), &ProfileBloc::viewChanged);
        QSignalSpy states(bloc.get(), &BlocBase::stateChanged);
        // Before the load the view is simply the default one; this is the value the first
        // viewChanged is measured against.
        QCOMPARE(bloc->view(), AccountView{});
        bloc->add(ProfileEvent::load());
        QTRY_COMPARE(states.count(), 1);
        QCOMPARE(initial.count(), 1);
        QCOMPARE(view.count(), 1);
        QCOMPARE(bloc->view().email, m_user.email);
        // The first load does not raise isLoading. The page can tell it by isInitial instead.
        QCOMPARE(loading.count(), 0);

        m_backend->answerError({.code = 10003, .title = "Refused", .detail = "Cannot sign out now"}, 400,
                               {.path = kLogoutPath});
        QList<bool> loadingValues;
        // Reads the property inside the signal, so the list shows the value at each notification:
        // first true, then false.
        connect(bloc.get(), &ProfileBloc::loadingChanged, this, [&] { loadingValues << bloc->isLoading(); });
        bloc->logout();
        // One state from the load plus three from the refused sign-out.
        QTRY_COMPARE(states.count(), 4);  // loading, failed, message switched off
        QCOMPARE(loadingValues, (QList<bool>{true, false}));
        QCOMPARE(initial.count(), 1);
        // Still 1: neither the loading flag nor the failure is part of the view, so three further
        // states did not renew it.
        QCOMPARE(view.count(), 1);
    }

    // The first column names the path to break. It is empty in the last row, where the whole
    // backend refuses connections.
    void aFailedLoadShowsNeitherAndSaysSomethingWentWrong_data() {
        QTest::addColumn<QString>("failing");  // the path that fails
        QTest::addColumn<QString>("how");
        QTest::newRow("profile refused") << kProfilePath << "error";
        QTest::newRow("quota refused") << kLimitsPath << "error";
        QTest::newRow("quota: too many requests") << kLimitsPath << "429";
        QTest::newRow("no connection") << QString() << "refused";
    }

    void aFailedLoadShowsNeitherAndSaysSomethingWentWrong() {
        QFETCH(QString, failing);
        QFETCH(QString, how);
        startWith({.email = "account@norvane.test", .password = "secret-password"});
        if (how == QLatin1String("error"))
            m_backend->answerError({.code = 10003, .title = "Refused", .detail = "No account data"}, 400,
                                   {.path = failing, .method = "GET"});
        else if (how == QLatin1String("429"))
            m_backend->answerTooManyRequests({.path = failing});
        else
            m_backend->setRefusingConnections(true);

        auto bloc = m_stack->bloc();
        QSignalSpy shown(bloc.get(), &ProfileBloc::failureToShow);
        QList<ProfileState> states;
        connect(bloc.get(), &BlocBase::stateChanged, this, [&] { states << bloc->state(); });
        bloc->add(ProfileEvent::load());
        // Two states are expected, one with the message flag raised and one with it lowered.
        QTRY_COMPARE(states.size(), 2);
        // The failure once, then the flag is lowered again.
        const ProfileAccount& failed = *states[0].account;
        QVERIFY(failed.showMessage);
        // The refusal's own text, "No account data", is not passed on. Every cause of a failed
        // load ends as the same unknown failure, hence the general wording checked below.
        QCOMPARE(failed.failure->kind(), Failure::Kind::unknown);
        // One failing call is enough to drop both parts, so a profile that did arrive is not shown
        // without its quota.
        QVERIFY(!failed.profile && !failed.limits && !failed.subscriptionType && !failed.isLoading);
        QVERIFY(!states[1].account->showMessage);
        // Only the flag is lowered; the failure itself stays in the state.
        QCOMPARE(states[1].account->failure, failed.failure);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown[0][0].toString(), QStringLiteral("Something went wrong"));
        // Both calls ran to their end, also when the first one failed.
        if (!failing.isEmpty()) {
            QCOMPARE(m_backend->requestCount("GET", kProfilePath), 1);
            QCOMPARE(m_backend->requestCount("GET", kLimitsPath), 1);
        }
        // The body without profile and quota.
        const AccountView view = bloc->view();
        // With neither profile nor quota the view falls back to a free plan without email or
        // remaining quota, so the page still has something valid to draw.
        QCOMPARE(view.hasEmail, false);
        QCOMPARE(view.planName, QStringLiteral("Free"));
        QCOMPARE(view.planTitle, QStringLiteral("Subscription plan"));
        QCOMPARE(view.verified, false);
        QCOMPARE(view.hasRemaining, false);
        // Gives posted events a chance to run first; otherwise a second message still in the queue
        // would go unnoticed.
        testsupport::drainPostedEvents();
        QCOMPARE(shown.count(), 1);
    }

    void signOutEndsOnTheLoginScreen() {
        startWith({.email = "account@norvane.test", .password = "secret-password"});
        auto bloc = loaded();
        QVERIFY(bloc);
        QSignalSpy shown(bloc.get(), &ProfileBloc::failureToShow);
        bloc->logout();
        // Compares the whole list, so a second navigation event that had already arrived would
        // fail here too.
        QTRY_COMPARE(m_stack->events, QList<AppEvent>{kToLogin});
        QCOMPARE(m_backend->requestCount("POST", kLogoutPath), 1);
        QVERIFY(!m_stack->tokensStored());
        // Nothing more is emitted: the login screen replaces the page.
        QVERIFY(bloc->isLoading());
        testsupport::drainPostedEvents();
        QCOMPARE(shown.count(), 0);
    }

    void aFailedLoadIsNotShownAgainWhileSigningOut() {
        startWith({.email = "account@norvane.test", .password = "secret-password"});
        // The returned number identifies the fault, so that just this one can be taken away again
        // further down.
        const int refusal = m_backend->failWithStatus(500, {.path = kProfilePath, .method = "GET"});
        auto bloc = m_stack->bloc();
        QSignalSpy shown(bloc.get(), &ProfileBloc::failureToShow);
        bloc->add(ProfileEvent::load());
        QTRY_COMPARE(shown.count(), 1);
        // Waits until the message flag is lowered, so that the sign-out starts from a state that
        // still has the failure but no longer asks for it to be shown.
        QTRY_VERIFY(!bloc->state().account->showMessage);
        m_backend->removeFault(refusal);

        // Signing out works after a failed load too: it needs a state past the initial one, not a
        // loaded profile.
        bloc->logout();
        QTRY_COMPARE(m_stack->events, QList<AppEvent>{kToLogin});
        testsupport::drainPostedEvents();
        // Still 1, so the states of the sign-out did not signal the old load failure a second
        // time.
        QCOMPARE(shown.count(), 1);
    }

    void aRefusedSignOutIsShownOnceAndStillLeaves() {
        startWith({.email = "account@norvane.test", .password = "secret-password"});
        auto bloc = loaded();
        QVERIFY(bloc);
        // Set after the load has finished, and the spies follow it, so everything recorded below
        // belongs to the sign-out.
        m_backend->answerError({.code = 10003, .title = "Refused", .detail = "Cannot sign out now"}, 400,
                               {.path = kLogoutPath});
        QSignalSpy shown(bloc.get(), &ProfileBloc::failureToShow);
        QList<ProfileState> states;
        connect(bloc.get(), &BlocBase::stateChanged, this, [&] { states << bloc->state(); });
        bloc->logout();
        QTRY_COMPARE(shown.count(), 1);
        // Unlike a failed load, a refused sign-out shows the backend's own detail text.
        QCOMPARE(shown[0][0].toString(), QStringLiteral("Cannot sign out now"));
        // Waits again, because the signal for the message can come before the state that lowers
        // the flag.
        QTRY_COMPARE(states.size(), 3);
        QVERIFY(states[0].account->isLoading);
        // Loading ends in the same state that raises the message, so no state has both set.
        QVERIFY(!states[1].account->isLoading && states[1].account->showMessage);
        QVERIFY(!states[2].account->showMessage);
        // The profile shown before stays; the tokens are gone and the
        // application goes to the login screen all the same.
        QCOMPARE(states[2].account->profile->email, m_user.email);
        QVERIFY(!m_stack->tokensStored());
        QTRY_COMPARE(m_stack->events, QList<AppEvent>{kToLogin});
    }

    void deletionEndsSignedOut() {
        startWith({.email = "account@norvane.test", .password = "secret-password"});
        auto bloc = loaded();
        QVERIFY(bloc);
        QSignalSpy shown(bloc.get(), &ProfileBloc::failureToShow);
        bloc->deleteAccount();
        // (The ended session's refused sign-out call also makes the token
        // refresh send the application to the login screen.)
        QTRY_VERIFY(!m_stack->events.isEmpty());
        testsupport::drainPostedEvents();
        // Checks each event instead of the whole list, because the navigation to the login screen
        // may be sent more than once here.
        for (const AppEvent& event : m_stack->events) QCOMPARE(event, kToLogin);
        QCOMPARE(m_backend->requestCount("DELETE", kProfilePath), 1);
        QVERIFY(!m_backend->account(m_user.email));
        QVERIFY(!m_stack->tokensStored());
        // The profile held for the application must go as well, or a deleted account would still
        // look signed in.
        QVERIFY(!m_stack->appUser->profile);
        testsupport::drainPostedEvents();
        QCOMPARE(shown.count(), 0);
    }

    void aRefusedDeletionKeepsTheUserSignedIn() {
        startWith({.email = "account@norvane.test", .password = "secret-password"});
        auto bloc = loaded();
        QVERIFY(bloc);
        // The method is named because the same path also serves the profile read.
        m_backend->answerError({.code = 10003, .title = "Refused", .detail = "The account cannot be deleted"}, 400,
                               {.path = kProfilePath, .method = "DELETE"});
        QSignalSpy shown(bloc.get(), &ProfileBloc::failureToShow);
        bloc->deleteAccount();
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown[0][0].toString(), QStringLiteral("The account cannot be deleted"));
        // The page has to become usable again after the refusal, so the loading flag must come
        // down.
        QTRY_VERIFY(!bloc->isLoading());
        QVERIFY(m_backend->account(m_user.email));
        QVERIFY(m_stack->tokensStored());
        // The sign-out belongs to a deletion that succeeded; after a refusal it must not be sent,
        // or the user would lose the session while keeping the account.
        QCOMPARE(m_backend->requestCount("POST", kLogoutPath), 0);
        testsupport::drainPostedEvents();
        // Checked after draining, so a navigation event still waiting in the queue would be
        // caught.
        QVERIFY(m_stack->events.isEmpty());
        QCOMPARE(bloc->view().email, m_user.email);
    }

    void nothingToSignOutBeforeTheLoad() {
        startWith({.email = "account@norvane.test", .password = "secret-password"});
        auto bloc = m_stack->bloc();
        QSignalSpy changed(bloc.get(), &BlocBase::stateChanged);
        // Both calls are made while the state is still the initial one, without account data. They
        // must be ignored: no state change, no request to sign out, and the tokens stay.
        bloc->logout();
        bloc->deleteAccount();
        testsupport::drainPostedEvents();
        QCOMPARE(changed.count(), 0);
        QVERIFY(m_stack->tokensStored());
        QCOMPARE(m_backend->requestCount("POST", kLogoutPath), 0);
    }

    void eventTexts() {
        QCOMPARE(ProfileEvent::load().toString(), QStringLiteral("ProfileEvent.load()"));
        QCOMPARE(ProfileEvent::logout().toString(), QStringLiteral("ProfileEvent.logout()"));
        // The factory has a trailing underscore because delete is a C++ keyword; the text leaves
        // it out.
        QCOMPARE(ProfileEvent::delete_().toString(), QStringLiteral("ProfileEvent.delete()"));
    }
};

NORVANE_TEST_MAIN(TstProfileBloc)

}  // namespace tst_profile_bloc
#include "tst_profile_bloc.moc"
