// The state holders of the sign-in, registration, reset and change screens
// over the real use cases against the local backend on loopback.
#include "features/profile/domain/entities/app_user.h"
#include "core/services/platform/apps_flyer_service.h"
#include "core/services/platform/firebase_service.h"
#include "features/referral/data/repositories/referral_service.h"
#include "dev_backend.h"
#include "core/buses/app_event.h"
#include "features/auth/domain/repositories/auth_repository.h"
#include "features/auth/domain/usecases/firebase_login_use_case.h"
#include "features/auth/domain/repositories/google_repository.h"
#include "features/auth/presentation/bloc/login_by_email_bloc.h"
#include "features/auth/presentation/bloc/registration_bloc.h"
#include "features/auth/presentation/bloc/reset_password_bloc.h"
#include "features/auth/presentation/bloc/welcome_bloc.h"
#include "features/change_email/presentation/bloc/change_email_bloc.h"
#include "features/change_password/presentation/bloc/change_password_bloc.h"
#include "features/profile/data/datasources/profile_remote_datasource.h"
#include "features/profile/data/repositories/profile_repository_impl.h"
#include "features/profile/domain/usecases/profile_use_cases.h"
#include "features/referral/data/datasources/referral_remote_datasource.h"
#include "l10n/s.h"
#include "core/services/platform/platform_test_support.h"
#include "support/backend_stack.h"
#include "support/coro.h"
#include "support/events.h"

#include <QSignalSpy>

#include <QTest>
#include "support/test_main.h"

namespace tst_account_screens {

using testsupport::run;

namespace {

// One password serves the test accounts and the right-password attempts. It is also the text that
// the login test searches for in the log, so it must be distinctive enough not to occur there by
// chance.
const QString kPassword = QStringLiteral("secret-password");
const QString kPromo = QString::fromLatin1(AppsFlyerService::kPendingPromoCodeKey);
const QString kReferrer = QString::fromLatin1(AppsFlyerService::kPendingReferrerIdKey);

// Extends the common backend stack with the referral, Google, Firebase login and profile objects
// that the screens need, and records the application events. The listener captures `this`, so a
// Stack has to stay at one address; the fixture therefore holds it through a unique_ptr.
struct Stack : testsupport::BackendStack {
    explicit Stack(const QString& endpoint) : BackendStack({endpoint}) {
        // The order of these assignments matters: each object is handed the shared pointers made
        // above it. Building `referral` before `appsFlyer`, or `firebaseLogin` before `google`,
        // would pass on a null pointer.
        appsFlyer = std::make_shared<AppsFlyerService>(AppsFlyerConfig{}, logger.service, secure);
        referral = std::make_shared<ReferralService>(appsFlyer, logger.service,
                                                     std::make_shared<ReferralRemoteDatasourceImpl>(authHttp));
        google = std::make_shared<UnsupportedGoogleRepository>();
        firebaseLogin = std::make_shared<FirebaseLoginUseCase>(google, repository, logger.service, converter);
        profiles = std::make_shared<ProfileRepositoryImpl>(std::make_shared<ProfileRemoteDatasourceImpl>(authHttp),
                                                           converter, local, appInner, appUser, prefsAsync, nullptr);
        // Events are kept in order of arrival, so a test can ask both whether the switch to the
        // main page came and whether nothing came at all.
        subscription = appInner->listen([this](const AppEvent& event) { events.append(event); });
    }

    // Reads the secure storage itself and not a cached session, so it tells whether a sign-in
    // really persisted its tokens.
    bool tokensStored() { return run(secure->read(QStringLiteral("token_model"))).has_value(); }

    ptest::Logger logger;
    std::shared_ptr<AppsFlyerService> appsFlyer;
    std::shared_ptr<ReferralService> referral;
    std::shared_ptr<GoogleRepository> google;
    std::shared_ptr<FirebaseLoginUseCase> firebaseLogin;
    // Initialised in place, so it already exists when the constructor body hands it to `profiles`.
    // The tests read the loaded profile through this same object.
    std::shared_ptr<AppUser> appUser = std::make_shared<AppUser>();
    std::shared_ptr<ProfileRepositoryImpl> profiles;
    QList<AppEvent> events;
    // Declared after `events` and so destroyed before it, because members go in reverse order and
    // the listener appends to that list.
    BusSubscription subscription;
};

// Follows a state holder as its page does: on `failureToShow` it adds the
// switch-message event first and records the text the dialog would show.
template <typename B>
struct Page {
    // The handlers capture `this`, so a Page must not be moved or copied after construction. Both
    // connections use the state holder as context and end with it.
    explicit Page(B& bloc) : bloc(bloc) {
        // The message is switched off here because `settled()` waits for `showMessage()` to be
        // false; without this call a failed attempt would never count as settled.
        QObject::connect(&bloc, &AccountFormBlocBase::failureToShow, &bloc, [this](const QString& text) {
            this->bloc.switchMessage();
            dialogs.append(text);
        });
        // A latch: once loading was seen at a state change the flag stays true after loading ends.
        // A test that starts a second call must set it back to false first.
        QObject::connect(&bloc, &BlocBase::stateChanged, &bloc,
                         [this] { loadingSeen = loadingSeen || this->bloc.isLoading(); });
    }
    // Waits until a call has started and ended again.
    bool settled() {
        // Runs the event loop until all three conditions hold, or returns false after the default
        // timeout of qWaitFor. `loadingSeen` keeps it from succeeding before the call has begun,
        // and the `showMessage()` part makes it wait until the dialog's switch event has been
        // handled.
        return QTest::qWaitFor([this] { return loadingSeen && !bloc.isLoading() && !bloc.showMessage(); });
    }

    // Borrowed, not owned: the test creates the state holder first and keeps it for as long as the
    // page is used.
    B& bloc;
    QStringList dialogs;
    bool loadingSeen = false;
};

// Compared by value with the recorded events. It is the sign that a login or registration went
// through to the end.
const AppEvent kToMain = AppEvent::switchNavigation(AppRoutes::main);

}  // namespace

// Qt Test calls `init()` and `cleanup()` around every test function and every data row, so no row
// sees accounts, faults, tokens or events of another. A test builds one state holder over
// `m_stack`, drives it as a page would and then checks both the screen's side and the backend's
// side.
class TstAccountScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<devbackend::DevBackend> m_backend;
    // Declared after `m_backend`, so it is also destroyed first, in the same order as `cleanup()`
    // uses.
    std::unique_ptr<Stack> m_stack;
    // A copy of the account as the backend returned it, including its `userId`. Changing a field
    // here has no effect on the backend until `updateAccount()` is called with it.
    devbackend::Account m_user;

    // Makes a fresh login state holder over the shared stack. The caller owns it, while tokens,
    // events and log lines remain in `m_stack` for the checks.
    std::unique_ptr<LoginByEmailBloc> loginBloc() {
        Stack& s = *m_stack;
        return std::make_unique<LoginByEmailBloc>(std::make_shared<LoginByEmailUseCase>(s.repository), s.firebaseLogin,
                                                  s.logger.service, s.appInner, s.google, s.referral, s.appsFlyer);
    }

    // The typical backend faults of the tables below.
    void applyFault(const QString& fault, const QString& path, const QByteArray& method) {
        // The match limits a fault to one path and method, so other requests are still answered
        // normally. The exception is "down", which refuses connections for the whole backend. A
        // name not listed here, such as the empty one, "taken" or "policy", sets up nothing, and
        // the row gets its refusal in another way.
        const devbackend::Match match{path, method};
        if (fault == QLatin1String("429")) m_backend->answerTooManyRequests(match);
        if (fault == QLatin1String("down")) m_backend->setRefusingConnections(true);
        if (fault == QLatin1String("500")) m_backend->failWithStatus(500, match);
        // The HTTP status reports success and only the `errors` list tells of the refusal. Rows
        // with this fault prove that the body is examined too; the title "Refused" is the text
        // expected in the dialog.
        if (fault == QLatin1String("refused with 200")) {
            m_backend->answerWith(200, "application/json",
                                  R"({"data":null,"errors":[{"code":10003,"title":"Refused"}]})", match);
        }
    }

private slots:
    // The expected dialog texts in the tables are English, so the language is fixed before any
    // test runs.
    void initTestCase() { S::load(QStringLiteral("en")); }

    // Listening comes before the stack is built, because the stack takes the backend's address in
    // its constructor. A failed QVERIFY leaves `init()` at that point, and Qt Test then does not
    // run the test function.
    void init() {
        m_backend = std::make_unique<devbackend::DevBackend>();
        QVERIFY(m_backend->listen());
        devbackend::Account account;
        account.email = QStringLiteral("screens@norvane.test");
        account.password = kPassword;
        m_user = m_backend->addAccount(account);
        m_stack = std::make_unique<Stack>(m_backend->baseUrlString());
    }

    // The stack goes first, so that its clients are gone before the backend they talk to.
    void cleanup() {
        m_stack.reset();
        m_backend.reset();
    }

    // ---- welcome ----

    void welcomeShowsTheOverlayDuringItsStartUp() {
        Stack& s = *m_stack;
        // This stack's Google repository is the unsupported one, so the start-up has to end with
        // Google sign-in reported as unavailable.
        WelcomeBloc bloc(std::make_shared<FirebaseServiceImpl>(), s.firebaseLogin, s.google, s.appInner,
                         s.logger.service, s.appsFlyer);
        QList<bool> loading;
        connect(&bloc, &WelcomeBloc::loadingChanged, this, [&] { loading.append(bloc.isLoading()); });
        QSignalSpy google(&bloc, &WelcomeBloc::supportsGoogleAuthenticateChanged);
        bloc.add(WelcomeEvent::init());
        // The whole list is compared, so the overlay must rise once and fall once; a missing or
        // doubled notification gives a different list.
        QTRY_COMPARE(loading, (QList<bool>{true, false}));
        QVERIFY(!bloc.supportsGoogleAuthenticate());
        // The value was false before the start-up and stays false, so no change may be announced.
        QCOMPARE(google.count(), 0);
    }

    // Each group of a form's values notifies only when its values changed,
    // before the state's `stateChanged`; the failure is due once.
    void eachFormGroupNotifiesItsOwnChanges_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("expected");
        // Traced: the call starts (loading=1, state), then the refusal ends loading, raises the
        // message and reports the failure before its own state. The handler calls
        // `switchMessage()` inside "failure", yet message=0 appears only after that state, so the
        // switch is handled as a later event and not in place.
        QTest::newRow("refused login") << "login" << QStringList{"loading=1", "state", "loading=0", "message=1",
                                                                 "failure",   "state", "message=0", "state"};
        // A successful reset has no message entries at all; `mailWasSent` changes together with
        // the end of loading, under one single state.
        QTest::newRow("reset mail sent") << "reset"
                                         << QStringList{"loading=1", "state", "loading=0", "mailWasSent=1", "state"};
    }

    void eachFormGroupNotifiesItsOwnChanges() {
        QFETCH(QString, screen);
        QFETCH(QStringList, expected);
        std::unique_ptr<AccountFormBlocBase> bloc;
        if (screen == QLatin1String("login"))
            bloc = loginBloc();
        else
            bloc = std::make_unique<ResetPasswordBloc>(std::make_shared<ResetPasswordUseCase>(m_stack->repository));
        QStringList seen;
        // A plain pointer to the common base, so that the connections below serve both screens.
        // The unique_ptr keeps ownership.
        AccountFormBlocBase* b = bloc.get();
        connect(b, &BlocBase::stateChanged, this, [&] { seen << "state"; });
        connect(b, &AccountFormBlocBase::loadingChanged, this,
                [&] { seen << QStringLiteral("loading=%1").arg(b->isLoading()); });
        connect(b, &AccountFormBlocBase::showMessageChanged, this,
                [&] { seen << QStringLiteral("message=%1").arg(b->showMessage()); });
        // Answers the failure as a page does. Without the switch the last two entries of the login
        // row, message=0 and state, would not come.
        connect(b, &AccountFormBlocBase::failureToShow, this, [&] {
            seen << "failure";
            b->switchMessage();
        });
        // The cast picks the call that fits the screen. The static_cast in the other branch is
        // valid because this test creates only these two types.
        if (auto* reset = qobject_cast<ResetPasswordBloc*>(b)) {
            connect(reset, &ResetPasswordBloc::mailWasSentChanged, this,
                    [&, reset] { seen << QStringLiteral("mailWasSent=%1").arg(reset->mailWasSent()); });
            reset->resetPassword(m_user.email);
        } else {
            static_cast<LoginByEmailBloc*>(b)->login(m_user.email, QStringLiteral("wrong-password"));
        }
        // Polling stops at the first match and would miss a notification that comes later. The
        // posted events are therefore drained and the list is compared once more.
        QTRY_COMPARE(seen, expected);
        testsupport::drainPostedEvents();
        QCOMPARE(seen, expected);
    }

    // ---- login ----

    void loginSignsInWithTheNormalisedAddress_data() {
        // Both rows expect the same outcome: an unverified address does not keep the user from
        // signing in.
        QTest::addColumn<bool>("verified");
        QTest::newRow("verified account") << true;
        QTest::newRow("unverified account") << false;
    }

    void loginSignsInWithTheNormalisedAddress() {
        QFETCH(bool, verified);
        // The change is made on the local copy and then pushed to the backend, which is what the
        // login is checked against.
        m_user.isVerified = verified;
        QVERIFY(m_backend->updateAccount(m_user));
        auto bloc = loginBloc();
        Page page(*bloc);
        // The address has blanks, a tab and capitals around a valid account, and the password has
        // one extra blank in front. Exactly one dialog shows that the password was not trimmed to
        // the right one.
        bloc->login(QStringLiteral("  Screens@Norvane.TEST \t"), QStringLiteral(" ") + kPassword);
        QVERIFY(page.settled());
        // The password is sent as typed: with its leading blank it is wrong.
        QCOMPARE(page.dialogs.size(), 1);

        // Drops the refused attempt, so that `first()` below finds the request of the second
        // login.
        m_backend->clearRequests();
        bloc->login(QStringLiteral("  Screens@Norvane.TEST \t"), kPassword);
        QTRY_VERIFY(m_stack->events.contains(kToMain));
        QTRY_VERIFY(!bloc->isLoading());
        // Still one dialog, the one from the first attempt: the successful login added none.
        QCOMPARE(page.dialogs.size(), 1);
        QVERIFY(m_stack->tokensStored());
        const auto fields = m_backend->requests("POST", QStringLiteral("/v1/auth/login")).first().formFields();
        QCOMPARE(fields.at(1).second, std::optional<QString>(m_user.email));
        QCOMPARE(fields.at(2).second, std::optional<QString>(kPassword));
        // Nothing of the password reaches the log.
        for (const auto& line : m_stack->logger.sink->lines) QVERIFY(!line.second.contains(kPassword));
    }

    // An empty `text` means that the wording is not fixed by the table; the test then only
    // requires a non-empty dialog.
    void failedLoginsShowTheirDialogEachTime_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("wrong password") << QString() << QString();
        QTest::newRow("429") << QStringLiteral("429") << QStringLiteral("Too many attempts. Try again later.");
        QTest::newRow("no connection") << QStringLiteral("down") << QString();
        QTest::newRow("refused with 200") << QStringLiteral("refused with 200") << QStringLiteral("Refused");
    }

    // The same failure is provoked twice, because an equal text the second time must still open a
    // dialog and not be swallowed as an unchanged value.
    void failedLoginsShowTheirDialogEachTime() {
        QFETCH(QString, fault);
        QFETCH(QString, text);
        applyFault(fault, QStringLiteral("/v1/auth/login"), "POST");
        auto bloc = loginBloc();
        Page page(*bloc);
        bloc->login(m_user.email, QStringLiteral("wrong-password"));
        QVERIFY(page.settled());
        // Without this reset `settled()` would be satisfied by the first attempt and return before
        // the second one had started.
        page.loadingSeen = false;
        bloc->login(m_user.email, QStringLiteral("wrong-password"));
        QVERIFY(page.settled());
        QCOMPARE(page.dialogs.size(), 2);
        QCOMPARE(page.dialogs.at(0), page.dialogs.at(1));
        QVERIFY(!page.dialogs.first().isEmpty());
        if (!text.isEmpty()) QCOMPARE(page.dialogs.first(), text);
        // A failed login must leave no trace: no stored tokens and no application event, hence no
        // navigation.
        QVERIFY(!m_stack->tokensStored());
        QVERIFY(m_stack->events.isEmpty());
    }

    void loginAppliesTheStoredReferralOnce() {
        devbackend::Account referrer;
        referrer.email = QStringLiteral("referrer@norvane.test");
        referrer.password = kPassword;
        // The returned account is taken over because the backend supplies the `referralCode` that
        // is stored next.
        referrer = m_backend->addAccount(referrer);
        run(m_stack->secure->write(kPromo, referrer.referralCode));
        // The backend holds its answer to the login's apply, so the root state
        // holder's sign-in hook asks while that apply is still running.
        m_backend->delayAnswers(std::chrono::milliseconds(1500),
                                {QStringLiteral("/v1/referral/apply"), QByteArrayLiteral("POST"), 1});
        auto bloc = loginBloc();
        bloc->login(m_user.email, kPassword);
        bool hookApplied = false;
        // The arguments are parameters and not captures, as parameters are copied into the
        // coroutine's frame and the service stays alive across the suspension. `out` refers to
        // `hookApplied`, which is declared before the task and so outlives it.
        auto hook = [](auto referral, bool& out) -> QCoro::Task<void> {
            out = co_await referral->applyStoredReferralCode();
        };
        // A QCoro task starts running as soon as it is called. The optional lets the test own the
        // task but delay its start until the first apply has reached the backend.
        std::optional<QCoro::Task<void>> hookTask;
        QTRY_VERIFY(m_stack->events.contains(kToMain));
        // The request is counted while its answer is still held back for 1500 ms, so the hook
        // started next meets a running apply.
        QTRY_COMPARE(m_backend->requestCount("POST", QStringLiteral("/v1/referral/apply")), 1);
        hookTask.emplace(hook(m_stack->referral, hookApplied));
        QTRY_COMPARE(
            m_stack->logger.sink->count(LogLevel::info, QStringLiteral("✅ Referral code applied after email login")), 1);
        QTRY_VERIFY(hookApplied);
        // Two callers asked and both were told that the code was applied, yet only one request was
        // sent. The stored code is gone afterwards, so a later sign-in finds nothing to apply.
        QCOMPARE(m_backend->requestCount("POST", QStringLiteral("/v1/referral/apply")), 1);
        QVERIFY(!m_stack->secure->values().contains(kPromo));
    }

    void googleLoginEndsWithoutMessage() {
        auto bloc = loginBloc();
        Page page(*bloc);
        // With the unsupported repository the attempt must still start and end loading, and it
        // must end quietly: neither a dialog nor a failure text is left.
        bloc->loginByGoogle();
        QTRY_VERIFY(page.loadingSeen && !bloc->isLoading());
        QVERIFY(page.dialogs.isEmpty());
        QVERIFY(bloc->failureText().isEmpty());
        QVERIFY(m_stack->logger.sink->count(LogLevel::info,
                                            QStringLiteral("🔥 LoginByEmailBloc: Starting Google login")) == 1);
    }

    // ---- registration ----

    void registrationSignsUpWithTheWaitingReferral() {
        // Only a referrer id is waiting and no promo code, which is why the expected log line
        // reads "code: null".
        run(m_stack->secure->write(kReferrer, m_user.userId));
        RegistrationBloc bloc(std::make_shared<SignUpUseCase>(m_stack->repository), m_stack->appsFlyer,
                              m_stack->logger.service);
        Page page(bloc);
        bloc.submit(QStringLiteral(" New.User@Norvane.test "), QStringLiteral(" pass word "));
        QTRY_VERIFY(m_stack->events.contains(kToMain));
        QTRY_VERIFY(page.loadingSeen && !bloc.isLoading());
        QVERIFY(page.dialogs.isEmpty());
        const auto account = m_backend->account(QStringLiteral("new.user@norvane.test"));
        QVERIFY(account.has_value());
        QCOMPARE(account->password, QStringLiteral(" pass word "));
        // The body is searched as raw text, so the match relies on compact JSON with no blank
        // after the colon.
        const auto body = m_backend->requests("POST", QStringLiteral("/v1/auth/signUp")).first().body;
        QVERIFY(body.contains(("\"referrer_user_id\":\"" + m_user.userId + "\"").toUtf8()));
        // Polled, because the stored referrer may be removed after the navigation event has
        // already come.
        QTRY_VERIFY(!m_stack->secure->values().contains(kReferrer));
        QCOMPARE(
            m_stack->logger.sink->count(
                LogLevel::info,
                QStringLiteral("📝 RegistrationBloc: Signing up with referral - code: null, referrer: ") + m_user.userId),
            1);
    }

    // "taken" and "policy" are handled in the test itself; the other two names go to
    // `applyFault()`.
    void refusedRegistrationShowsItsFailureHere_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("address taken") << QStringLiteral("taken") << QString();
        QTest::newRow("policy not accepted") << QStringLiteral("policy") << QStringLiteral("No VPN privacy policy");
        QTest::newRow("429") << QStringLiteral("429") << QStringLiteral("Too many attempts. Try again later.");
        QTest::newRow("no connection") << QStringLiteral("down") << QString();
    }

    void refusedRegistrationShowsItsFailureHere() {
        QFETCH(QString, fault);
        QFETCH(QString, text);
        QString address = QStringLiteral("another@norvane.test");
        // Uses the address of the account made in `init()`, so the backend refuses it by its own
        // rule and no prepared answer is needed.
        if (fault == QLatin1String("taken")) address = m_user.email;
        if (fault == QLatin1String("policy")) {
            m_backend->answerError({12080, QStringLiteral("No VPN privacy policy"), {}, {}}, 400,
                                   {QStringLiteral("/v1/auth/signUp"), "POST"});
        }
        applyFault(fault, QStringLiteral("/v1/auth/signUp"), "POST");
        // Stored before the attempt, so that the last check can show that only a successful
        // registration uses up the code.
        run(m_stack->secure->write(kPromo, QStringLiteral("CODE")));
        RegistrationBloc bloc(std::make_shared<SignUpUseCase>(m_stack->repository), m_stack->appsFlyer,
                              m_stack->logger.service);
        Page page(bloc);
        bloc.submit(address, kPassword);
        QVERIFY(page.settled());
        QCOMPARE(page.dialogs.size(), 1);
        if (!text.isEmpty()) QCOMPARE(page.dialogs.first(), text);
        QVERIFY(!m_stack->tokensStored());
        QVERIFY(m_stack->events.isEmpty());
        // The waiting referral stays for the next attempt.
        QVERIFY(m_stack->secure->values().contains(kPromo));
    }

    // ---- password reset ----

    void resetSendsAndThenOffersTheResend() {
        ResetPasswordBloc bloc(std::make_shared<ResetPasswordUseCase>(m_stack->repository));
        Page page(bloc);
        // Blank input is dropped before any request: the backend counts two requests at the end,
        // one for each of the calls below and none for this one.
        bloc.resetPassword(QStringLiteral("   "));
        // Any non-blank text is sent, trimmed and in lower case; this
        // backend refuses what is not an address.
        bloc.resetPassword(QStringLiteral(" Not An Address "));
        QVERIFY(page.settled());
        QCOMPARE(page.dialogs, QStringList{QStringLiteral("A valid e-mail address is required")});
        QVERIFY(!bloc.mailWasSent());
        // The refused call has set the latch, so it is cleared before the call that should
        // succeed.
        page.loadingSeen = false;
        bloc.resetPassword(QStringLiteral(" Screens@Norvane.TEST "));
        QVERIFY(page.settled());
        QVERIFY(bloc.mailWasSent());
        const auto requests = m_backend->requests("POST", QStringLiteral("/v1/auth/restore"));
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.at(0).body, QByteArray(R"({"email":"not an address"})"));
        QCOMPARE(requests.at(1).body, QByteArray(R"({"email":"screens@norvane.test"})"));
    }

    void refusedResetKeepsTheFormAndSaysSo_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("refused with 200") << QStringLiteral("refused with 200");
        QTest::newRow("429") << QStringLiteral("429");
        QTest::newRow("no connection") << QStringLiteral("down");
    }

    // Both attempts are refused, so there are two dialogs, and `mailWasSent()` stays false: the
    // form does not move on to the resend step.
    void refusedResetKeepsTheFormAndSaysSo() {
        QFETCH(QString, fault);
        applyFault(fault, QStringLiteral("/v1/auth/restore"), "POST");
        ResetPasswordBloc bloc(std::make_shared<ResetPasswordUseCase>(m_stack->repository));
        Page page(bloc);
        bloc.resetPassword(m_user.email);
        QVERIFY(page.settled());
        page.loadingSeen = false;
        bloc.resetPassword(m_user.email);
        QVERIFY(page.settled());
        QCOMPARE(page.dialogs.size(), 2);
        QVERIFY(!bloc.mailWasSent());
    }

    void failedResendKeepsMailWasSent() {
        ResetPasswordBloc bloc(std::make_shared<ResetPasswordUseCase>(m_stack->repository));
        Page page(bloc);
        bloc.resetPassword(m_user.email);
        // The first mail has to be fully done, including the end of loading, before the latch is
        // cleared and the fault is set. Otherwise the resend could be confused with the first
        // call.
        QTRY_VERIFY(bloc.mailWasSent());
        QVERIFY(page.settled());
        page.loadingSeen = false;
        m_backend->failWithStatus(500, {QStringLiteral("/v1/auth/restore"), "POST"});
        bloc.resetPassword(m_user.email);
        QVERIFY(page.settled());
        // Only the resend failed, so there is one dialog, and the earlier success is not taken
        // back.
        QCOMPARE(page.dialogs.size(), 1);
        QVERIFY(bloc.mailWasSent());
    }

    // ---- change e-mail ----

    void changeEmailUpdatesTheProfileAndStays() {
        // The tokens must be stored before the profile is loaded, as that request is made for the
        // signed-in user. The load fills `appUser->profile`, which is dereferenced below.
        m_stack->storeTokens(m_backend->signIn(m_user.email));
        run(LoadProfileUseCase(m_stack->profiles).call());
        ChangeEmailBloc bloc(std::make_shared<ChangeEmailUseCase>(m_stack->profiles));
        Page page(bloc);
        // Malformed input sends nothing and shows nothing: the single PATCH counted below belongs
        // to the second call.
        bloc.changeEmail(QStringLiteral("not valid"));
        bloc.changeEmail(QStringLiteral("  Changed@Norvane.TEST "));
        QVERIFY(page.settled());
        QVERIFY(page.dialogs.isEmpty());
        QCOMPARE(m_backend->requestCount("PATCH", QStringLiteral("/v1/profile/settings/email")), 1);
        // The profile in memory follows the change without a new load and holds the normalised
        // address.
        QCOMPARE(m_stack->appUser->profile->email, QStringLiteral("changed@norvane.test"));
        QVERIFY(bloc.failureText().isEmpty());
    }

    void refusedEmailChangeShowsTheBackendText_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("address taken") << QStringLiteral("taken") << QString();
        QTest::newRow("refused with 200") << QStringLiteral("refused with 200") << QStringLiteral("Refused");
        QTest::newRow("429") << QStringLiteral("429") << QStringLiteral("Too many attempts. Try again later.");
        QTest::newRow("no connection") << QStringLiteral("down") << QString();
    }

    void refusedEmailChangeShowsTheBackendText() {
        QFETCH(QString, fault);
        QFETCH(QString, text);
        m_stack->storeTokens(m_backend->signIn(m_user.email));
        run(LoadProfileUseCase(m_stack->profiles).call());
        // A second account occupies the address that the "taken" row asks for, so this refusal
        // comes from the backend's own check.
        devbackend::Account other;
        other.email = QStringLiteral("taken@norvane.test");
        other.password = kPassword;
        m_backend->addAccount(other);
        // Set only after the sign-in and the profile load, since the "down" row would make that
        // load fail as well.
        applyFault(fault, QStringLiteral("/v1/profile/settings/email"), "PATCH");
        ChangeEmailBloc bloc(std::make_shared<ChangeEmailUseCase>(m_stack->profiles));
        Page page(bloc);
        bloc.changeEmail(fault == QLatin1String("taken") ? other.email : QStringLiteral("free@norvane.test"));
        QVERIFY(page.settled());
        QCOMPARE(page.dialogs.size(), 1);
        if (!text.isEmpty()) QCOMPARE(page.dialogs.first(), text);
        // A refused change must leave the profile in memory at the old address.
        QCOMPARE(m_stack->appUser->profile->email, m_user.email);
    }

    // ---- change password ----

    void updateIsEnabledOnlyForAValidChange_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<bool>("enabled");
        // The current password only has to be non-empty, and a single blank is enough because it
        // is not trimmed. The new one must follow the length rules and be repeated exactly,
        // including case.
        QTest::newRow("current empty") << QString() << "new-password"
                                       << "new-password" << false;
        QTest::newRow("current one blank") << " "
                                           << "new-password"
                                           << "new-password" << true;
        QTest::newRow("repeat differs in case") << "x"
                                                << "new-password"
                                                << "New-password" << false;
        QTest::newRow("too short") << "x"
                                   << "short"
                                   << "short" << false;
        // 73 letters are one more than the longest accepted password. Both fields are equal, so
        // only the length can be the reason for the refusal.
        QTest::newRow("too long") << "x" << QString(73, QLatin1Char('a')) << QString(73, QLatin1Char('a')) << false;
    }

    void updateIsEnabledOnlyForAValidChange() {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, repeat);
        QFETCH(bool, enabled);
        ChangePasswordBloc bloc(std::make_shared<ChangePasswordUseCase>(m_stack->profiles));
        QCOMPARE(bloc.canChange(current, next, repeat), enabled);
    }

    // `changed` decides both expectations: the number of dialogs (none or one) and which password
    // the backend holds afterwards.
    void changePasswordOverTheBackend_data() {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("changed");
        QTest::newRow("success") << kPassword << QString() << true;
        QTest::newRow("wrong current password") << QStringLiteral("not-it") << QString() << false;
        QTest::newRow("refused with 200") << kPassword << QStringLiteral("refused with 200") << false;
        QTest::newRow("429") << kPassword << QStringLiteral("429") << false;
        QTest::newRow("no connection") << kPassword << QStringLiteral("down") << false;
    }

    void changePasswordOverTheBackend() {
        QFETCH(QString, current);
        QFETCH(QString, fault);
        QFETCH(bool, changed);
        // The session is stored before the fault is set, so that what is refused is the change of
        // password itself.
        m_stack->storeTokens(m_backend->signIn(m_user.email));
        applyFault(fault, QStringLiteral("/v1/profile/settings/password"), "PATCH");
        ChangePasswordBloc bloc(std::make_shared<ChangePasswordUseCase>(m_stack->profiles));
        Page page(bloc);
        bloc.changePassword(current, QStringLiteral("another-password"), QStringLiteral("another-password"));
        QVERIFY(page.settled());
        QCOMPARE(page.dialogs.size(), changed ? 0 : 1);
        m_backend->setRefusingConnections(false);
        // Asks the backend for the password it holds and does not rely on the screen, so a refusal
        // that had changed the password after all would be noticed.
        QCOMPARE(m_backend->account(m_user.email)->password, changed ? QStringLiteral("another-password") : kPassword);
        for (const auto& line : m_stack->logger.sink->lines)
            QVERIFY(!line.second.contains(QStringLiteral("another-password")));
    }
};

NORVANE_TEST_GUILESS_MAIN(TstAccountScreens)

}  // namespace tst_account_screens
#include "tst_account_screens.moc"
