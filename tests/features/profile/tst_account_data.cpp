// The account data and calls (profile read, sign-out chain, deletion, e-mail
// and password change) and the reset mail, over the authenticated client
// against the local backend on loopback.
#include "core/errors/exceptions.h"
#include "features/profile/domain/entities/app_user.h"
#include "core/services/vpn/tunnel/tunnel_platform.h"
#include "core/services/vpn/vpn_interactor.h"
#include "dev_backend.h"
#include "core/buses/app_event.h"
#include "features/profile/data/datasources/profile_remote_datasource.h"
#include "features/profile/data/repositories/profile_repository_impl.h"
#include "features/profile/domain/usecases/profile_use_cases.h"
#include "features/routing/data/datasources/routing_local_datasource.h"
#include "features/routing/data/datasources/routing_remote_datasource.h"
#include "features/routing/data/repositories/routing_repository_impl.h"
#include "l10n/s.h"
#include "support/backend_stack.h"
#include "support/coro.h"
#include "support/events.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_account_data {

using Json = nlohmann::ordered_json;
using testsupport::run;

namespace {

// A tunnel that is never started; it counts the requests to forget its
// last configuration.
class CountingTunnel final : public TunnelPlatform {
public:
    // One successful logout must raise this to exactly 1.
    int clears = 0;
    // The calls finish at once without doing anything, so the interactor can be built on this
    // tunnel without a real VPN.
    QCoro::Task<void> connect(ConfigWithOutbound) override { co_return; }
    QCoro::Task<void> disconnect() override { co_return; }
    TunnelStatus currentStatus() const override { return {}; }
    QCoro::Task<void> clearLastConfig() override {
        ++clears;
        co_return;
    }
};

// Adds the profile and routing parts to the shared client stack and wires them together, so that a
// sign-out can reach the tokens, the preferences, the held profile, the rules and the tunnel.
// Members not declared here, such as `authHttp`, `local` and `prefsAsync`, come from BackendStack,
// whose constructor has run before this body uses them.
struct Stack : testsupport::BackendStack {
    explicit Stack(const QString& endpoint) : BackendStack({endpoint}) {
        VPNInteractorOptions options;
        options.forceUpdateDelay = std::chrono::milliseconds(0);
        vpn = std::make_shared<VPNInteractor>(
            tunnel, [] { return nullptr; }, [] { return nullptr; }, nullptr, options);
        profileRemote = std::make_shared<ProfileRemoteDatasourceImpl>(authHttp);
        profileRepository =
            std::make_shared<ProfileRepositoryImpl>(profileRemote, converter, local, appInner, appUser, prefsAsync, vpn);
        routingLocal = std::make_shared<RoutingLocalDatasourceImpl>(prefsAsync);
        routing = std::make_shared<RoutingRepositoryImpl>(
            routingLocal, converter, std::make_shared<RoutingRemoteDatasourceImpl>(authHttp), nullptr);
        // The profile repository is not given the routing repository; this callback is how
        // sign-out reaches the rules held in memory and the config request. Without it the rules
        // of the old account would outlast the session. The lambda keeps a raw `this`, so a Stack
        // must stay where it was built.
        profileRepository->setSignedInStateReset([this] {
            routing->forgetSignedInState();
            appUser->configRequestEntity.reset();
        });
        // Keeps the events in order of arrival, so tests can compare the whole list and notice an
        // extra one.
        subscription = appInner->listen([this](const AppEvent& event) { events.append(event); });
    }

    // Reads the secure storage itself, so the answer does not depend on a token that a client may
    // still hold in memory.
    bool tokensStored() { return run(secure->read(QStringLiteral("token_model"))).has_value(); }

    // Held by its concrete type so that tests can read `clears`. It and `appUser` are created by
    // member initialisers because the constructor body already hands them to the interactor and
    // the repository.
    std::shared_ptr<CountingTunnel> tunnel = std::make_shared<CountingTunnel>();
    std::shared_ptr<VPNInteractor> vpn;
    std::shared_ptr<AppUser> appUser = std::make_shared<AppUser>();
    std::shared_ptr<ProfileRemoteDatasourceImpl> profileRemote;
    std::shared_ptr<ProfileRepositoryImpl> profileRepository;
    std::shared_ptr<RoutingLocalDatasourceImpl> routingLocal;
    std::shared_ptr<RoutingRepositoryImpl> routing;
    QList<AppEvent> events;
    // Declared after `events`, so it is destroyed first and no listener is left that writes to a
    // dead list.
    BusSubscription subscription;
};

// The event that a sign-out, and a deletion that ends in one, must put on the bus.
const AppEvent kToLogin = AppEvent::switchNavigation(AppRoutes::loginByEmail);
const QString kPassword = QStringLiteral("secret-password");

// The fixed id "u-1" lets the e-mail test tell a held profile that was edited from one that was
// replaced.
ProfileEntity someProfile(const QString& email) {
    return ProfileEntity{QStringLiteral("u-1"), email, true, UserType::customer, UserStatus{}};
}

// Builds a refusal in the backend's envelope. Code 10003 with "Session is busy" gives
// {"data":null,"errors":[{"code":10003,"title":"Session is busy"}],"meta":null}. Json::array makes
// the error list explicit, since nested braces alone could be read as an object.
QByteArray refusalEnvelope(int code, const char* title) {
    Json body = {{"data", nullptr}, {"errors", Json::array({{{"code", code}, {"title", title}}})}, {"meta", nullptr}};
    return QByteArray::fromStdString(body.dump());
}

}  // namespace

// Runs the account use cases through real HTTP exchanges and compares three things: the result
// handed to the caller, the account on the backend, and the state left on the device. init()
// builds a signed-in device for every case, and cleanup() throws it away, so no case sees the
// changes of another. Where a test needs a fault, it scripts the answer for one path and method;
// otherwise the backend works on the account itself.
class TstAccountData : public QObject {
    Q_OBJECT

    std::unique_ptr<devbackend::DevBackend> m_backend;
    // Its clients talk to the backend above, so it is created after the backend and released
    // before it.
    std::unique_ptr<Stack> m_stack;
    // The copy returned by addAccount, which the profile read is compared with, user id included.
    devbackend::Account m_user;

    // Describes the device after a refused logout: the tokens are gone, while the preference and
    // the rule in memory are still there. A failed check returns from this helper alone; the
    // calling test runs on but counts as failed.
    void signedInStateIsKept() {
        QVERIFY(m_stack->tokensStored() == false);
        QCOMPARE(m_stack->prefs->getString(QStringLiteral("marker")), std::optional<QString>(QStringLiteral("kept")));
        QCOMPARE(m_stack->routing->rulesInMemory().size(), 1);
    }

private slots:
    void initTestCase() { S::load(QStringLiteral("en")); }

    // Leaves behind one sample of each thing a sign-out may clear: stored tokens, a preference, a
    // rule in memory and the routing page that goes with it.
    void init() {
        m_backend = std::make_unique<devbackend::DevBackend>();
        QVERIFY(m_backend->listen());
        devbackend::Account account;
        account.email = QStringLiteral("account@norvane.test");
        account.password = kPassword;
        m_user = m_backend->addAccount(account);
        // The address is taken from the backend after listen(), once it is ready to accept
        // connections.
        m_stack = std::make_unique<Stack>(m_backend->baseUrlString());
        m_stack->storeTokens(m_backend->signIn(m_user.email));
        // Stands for any preference: whether it survives tells a wiped store from an untouched
        // one.
        run(m_stack->prefs->setString(QStringLiteral("marker"), QStringLiteral("kept")));
        // A rule of this account, read into memory.
        QVERIFY(run(m_stack->routing->saveRule(RuleEntity())).has_value());
        QCOMPARE(m_stack->routing->rulesInMemory().size(), 1);
        // With a rule saved the page is `rules`; the logout test relies on this starting point
        // when it expects `routingFirst` afterwards.
        QCOMPARE(m_stack->routingLocal->routingPage(), AppRoutes::rules);
    }

    void cleanup() {
        m_stack.reset();
        m_backend.reset();
    }

    // ---- profile read ----

    void loadReadsTheProfileIntoAppUser_data() {
        QTest::addColumn<QString>("type");  // empty: key absent
        QTest::addColumn<int>("expected");
        QTest::newRow("absent") << QString() << int(UserType::customer);
        // A type the client does not know must not fail the read; it counts as customer, just like
        // a missing key.
        QTest::newRow("unknown name") << QStringLiteral("admin") << int(UserType::customer);
        QTest::newRow("developer") << QStringLiteral("developer") << int(UserType::developer);
        QTest::newRow("system") << QStringLiteral("system") << int(UserType::system);
    }

    void loadReadsTheProfileIntoAppUser() {
        QFETCH(QString, type);
        QFETCH(int, expected);
        Json data = {{"user_id", "u-7"}, {"email", "a@b.cd"}, {"is_verified", false}};
        // The "absent" case leaves the key out altogether instead of sending an empty text, which
        // would test something else.
        if (!type.isEmpty()) data["type"] = type.toStdString();
        data["status"] = {{"is_premium", true},
                          {"active_until", "2027-01-01T00:00:00Z"},
                          {"is_lifetime", false},
                          {"access_level_id", "premium"}};
        m_backend->answerWith(200, "application/json", QByteArray::fromStdString(Json({{"data", data}}).dump()),
                              {QStringLiteral("/v1/profile"), "GET"});

        ProfileEntity profile = run(LoadProfileUseCase(m_stack->profileRepository).call());
        QCOMPARE(profile.userId, QStringLiteral("u-7"));
        QCOMPARE(profile.email, QStringLiteral("a@b.cd"));
        QCOMPARE(int(profile.type), expected);
        QCOMPARE(profile.status.accessLevelId, std::optional<AccessLevel>(AccessLevel::premium));
        QVERIFY(profile.status.activeUntil.has_value());
        // The use case both returns the profile and stores it in AppUser, and the two must be
        // equal.
        QCOMPARE(m_stack->appUser->profile, std::optional<ProfileEntity>(profile));
    }

    void loadFromTheBackendAccount() {
        ProfileEntity profile = run(LoadProfileUseCase(m_stack->profileRepository).call());
        QCOMPARE(profile.email, m_user.email);
        QCOMPARE(profile.userId, m_user.userId);
        // The account was created without an access level, so the field stays empty rather than
        // taking some default.
        QCOMPARE(profile.status.accessLevelId, std::optional<AccessLevel>());
    }

    void loadFailuresKeepTheHeldProfile_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("kind");
        // Unlike an unknown user type, an unknown access level fails the whole read.
        QTest::newRow("unknown access level") << QStringLiteral("gold") << int(Failure::Kind::unknown);
        QTest::newRow("429") << QStringLiteral("429") << int(Failure::Kind::tooManyAttempts);
        QTest::newRow("no connection") << QStringLiteral("down") << int(Failure::Kind::message);
    }

    void loadFailuresKeepTheHeldProfile() {
        QFETCH(QString, fault);
        QFETCH(int, kind);
        // No answer below contains this address, so finding it at the end proves that the failed
        // read did not touch the held profile.
        m_stack->appUser->profile = someProfile(QStringLiteral("held@norvane.test"));
        const devbackend::Match profileGet{QStringLiteral("/v1/profile"), "GET"};
        if (fault == QLatin1String("gold")) {
            Json data = {{"user_id", "u"},
                         {"email", "e@x.io"},
                         {"is_verified", true},
                         {"status", {{"is_premium", false}, {"is_lifetime", false}, {"access_level_id", "gold"}}}};
            m_backend->answerWith(200, "application/json", QByteArray::fromStdString(Json({{"data", data}}).dump()),
                                  profileGet);
        } else if (fault == QLatin1String("429")) {
            m_backend->answerTooManyRequests(profileGet);
        } else {
            m_backend->setRefusingConnections(true);
        }
        // The profile read reports failure by throwing, whereas logout, deletion and the changes
        // return a Result. QFAIL records the failure and returns; it throws nothing, so the catch
        // below does not swallow it.
        try {
            run(LoadProfileUseCase(m_stack->profileRepository).call());
            QFAIL("the read succeeded");
        } catch (const Failure& failure) {
            QCOMPARE(int(failure.kind()), kind);
            // The kind `message` covers other failures too; the cause is what identifies a missing
            // connection.
            if (fault == QLatin1String("down")) QCOMPARE(failure.cause(), Failure::Cause::noResponse);
        }
        QCOMPARE(m_stack->appUser->profile->email, QStringLiteral("held@norvane.test"));
    }

    // ---- sign-out chain ----

    void logoutEndsTheSessionAndClearsEverything() {
        // Signs in once more to have the token at hand, so the test can ask the backend later
        // whether it is still valid.
        const devbackend::Tokens tokens = m_backend->signIn(m_user.email);
        m_stack->storeTokens(tokens);
        Result<void> result = run(LogoutUseCase(m_stack->profileRepository).call());
        // The message may be built even when the check passes, so error() is asked only if there
        // is one.
        QVERIFY2(result, qPrintable(result ? QString() : result.error().toString()));

        QCOMPARE(m_stack->tunnel->clears, 1);
        QCOMPARE(m_backend->requestCount("POST", QStringLiteral("/v1/auth/logout")), 1);
        // The session has to end on the backend too, not merely be forgotten on the device.
        QVERIFY(!m_backend->isAccessTokenValid(tokens.accessToken));
        QVERIFY(!m_stack->tokensStored());
        // The store must be completely empty, so the marker written in init() is gone as well.
        QVERIFY(m_stack->prefs->getKeys().isEmpty());
        // Nothing of the account stays in memory either.
        QVERIFY(m_stack->routing->rulesInMemory().isEmpty());
        QCOMPARE(m_stack->routingLocal->routingPage(), AppRoutes::routingFirst);
        // Reading the rules anew must not bring the old one back.
        QVERIFY(run(m_stack->routing->getRules())->isEmpty());
        // Delivery may need the event loop, hence the wait. Comparing the whole list also rules
        // out a second navigation.
        QTRY_COMPARE(m_stack->events, QList<AppEvent>{kToLogin});
    }

    void refusedLogoutStillSignsOutLocally_data() {
        QTest::addColumn<int>("status");  // 200: a success status with an error envelope
        QTest::newRow("server error") << 500;
        // The HTTP status alone does not decide: a 200 that carries errors is a refusal as well.
        QTest::newRow("error envelope with 200") << 200;
    }

    // A refused logout is halfway between success and no effect: the caller gets a failure, the
    // tokens are dropped and the login page is opened, but the preferences and the rule stay.
    void refusedLogoutStillSignsOutLocally() {
        QFETCH(int, status);
        const devbackend::Match logout{QStringLiteral("/v1/auth/logout"), "POST"};
        if (status == 200) {
            m_backend->answerWith(200, "application/json", refusalEnvelope(10003, "Session is busy"), logout);
        } else {
            m_backend->failWithStatus(status, logout);
        }
        Result<void> result = run(LogoutUseCase(m_stack->profileRepository).call());
        QVERIFY(!result);
        if (status == 200) QCOMPARE(result.error().getMessage(), QStringLiteral("Session is busy"));
        signedInStateIsKept();
        QTRY_COMPARE(m_stack->events, QList<AppEvent>{kToLogin});
    }

    // ---- deletion ----

    void deletionSignsOutAlthoughTheSessionIsGone() {
        m_stack->appUser->profile = someProfile(m_user.email);
        // The deletion takes the account away on the backend, so the sign-out that follows cannot
        // count on a live session. It still has to clear the device, and the overall result must
        // remain a success.
        Result<void> result = run(DeleteProfileUseCase(m_stack->profileRepository).call());
        QVERIFY2(result, qPrintable(result ? QString() : result.error().toString()));

        QVERIFY(!m_backend->account(m_user.email).has_value());
        QVERIFY(!m_stack->appUser->profile.has_value());
        QVERIFY(!m_stack->tokensStored());
        QVERIFY(m_stack->prefs->getKeys().isEmpty());
        QVERIFY(m_stack->routing->rulesInMemory().isEmpty());
        // Asks just that the navigation is among the events, as this test sets no rule for others
        // that may come with it.
        QTRY_VERIFY(m_stack->events.contains(kToLogin));
    }

    void refusedDeletionKeepsEverything_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << 500;
        QTest::newRow("error envelope with 200") << 200;
        QTest::newRow("429") << 429;
    }

    void refusedDeletionKeepsEverything() {
        QFETCH(int, status);
        // Reading and deleting the profile share one path, so the method is what limits the fault
        // to the deletion.
        const devbackend::Match deletion{QStringLiteral("/v1/profile"), "DELETE"};
        if (status == 200) {
            m_backend->answerWith(200, "application/json", refusalEnvelope(10003, "Deletion refused"), deletion);
        } else if (status == 429) {
            m_backend->answerTooManyRequests(deletion);
        } else {
            m_backend->failWithStatus(status, deletion);
        }
        m_stack->appUser->profile = someProfile(m_user.email);
        Result<void> result = run(DeleteProfileUseCase(m_stack->profileRepository).call());
        QVERIFY(!result);
        if (status == 200) QCOMPARE(result.error().getMessage(), QStringLiteral("Deletion refused"));
        if (status == 429) QCOMPARE(result.error().kind(), Failure::Kind::tooManyAttempts);

        QVERIFY(m_backend->account(m_user.email).has_value());
        // The chain has to stop at the refused deletion; a logout request here would end the
        // session of an account that still exists.
        QCOMPARE(m_backend->requestCount("POST", QStringLiteral("/v1/auth/logout")), 0);
        QVERIFY(m_stack->appUser->profile.has_value());
        QVERIFY(m_stack->tokensStored());
        QCOMPARE(m_stack->prefs->getString(QStringLiteral("marker")), std::optional<QString>(QStringLiteral("kept")));
        QCOMPARE(m_stack->routing->rulesInMemory().size(), 1);
        // Nothing is expected, so there is nothing to wait for: pending events are delivered
        // first, or one still in the queue would go unnoticed.
        testsupport::drainPostedEvents();
        QVERIFY(m_stack->events.isEmpty());
    }

    // ---- e-mail change ----

    void emailChangeUpdatesTheHeldProfile_data() {
        QTest::addColumn<bool>("profileHeld");
        QTest::newRow("profile held") << true;
        // Without a held profile the change must still succeed, and it must not create a profile
        // out of the address alone.
        QTest::newRow("no profile held") << false;
    }

    void emailChangeUpdatesTheHeldProfile() {
        QFETCH(bool, profileHeld);
        if (profileHeld) m_stack->appUser->profile = someProfile(m_user.email);
        const QString address = QStringLiteral("new@norvane.test");
        Result<void> result = run(ChangeEmailUseCase(m_stack->profileRepository).call(address));
        QVERIFY2(result, qPrintable(result ? QString() : result.error().toString()));
        QVERIFY(m_backend->account(address).has_value());
        QCOMPARE(m_stack->appUser->profile.has_value(), profileHeld);
        if (profileHeld) {
            QCOMPARE(m_stack->appUser->profile->email, address);
            // The id is still the made-up "u-1", so the address was changed inside the held
            // profile and the rest was left as it was.
            QCOMPARE(m_stack->appUser->profile->userId, QStringLiteral("u-1"));
        }
        const auto patches = m_backend->requests("PATCH", QStringLiteral("/v1/profile/settings/email"));
        QCOMPARE(patches.size(), 1);
        // The body is compared byte by byte, so an extra key or a space would fail the test.
        QCOMPARE(patches.first().body, QByteArray(R"({"email":"new@norvane.test"})"));
    }

    void refusedEmailChangeKeepsTheHeldProfile_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        // Here the backend refuses by itself because another account has the address. An empty
        // `message` means that the text is not checked.
        QTest::newRow("address taken") << QStringLiteral("taken") << QString();
        QTest::newRow("error envelope with 200") << QStringLiteral("envelope") << QStringLiteral("Address refused");
        QTest::newRow("no connection") << QStringLiteral("down") << QString();
    }

    void refusedEmailChangeKeepsTheHeldProfile() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        devbackend::Account other;
        other.email = QStringLiteral("taken@norvane.test");
        other.password = kPassword;
        m_backend->addAccount(other);
        QString address = QStringLiteral("fresh@norvane.test");
        if (fault == QLatin1String("taken")) {
            address = other.email;
        } else if (fault == QLatin1String("envelope")) {
            m_backend->answerWith(200, "application/json", refusalEnvelope(10003, "Address refused"),
                                  {QStringLiteral("/v1/profile/settings/email"), "PATCH"});
        } else {
            m_backend->setRefusingConnections(true);
        }
        m_stack->appUser->profile = someProfile(m_user.email);
        Result<void> result = run(ChangeEmailUseCase(m_stack->profileRepository).call(address));
        QVERIFY(!result);
        if (!message.isEmpty()) QCOMPARE(result.error().getMessage(), message);
        if (fault == QLatin1String("down")) QCOMPARE(result.error().cause(), Failure::Cause::noResponse);
        // The old address must remain in all three cases, so the held profile may be changed only
        // after the backend has agreed.
        QCOMPARE(m_stack->appUser->profile->email, m_user.email);
    }

    // ---- password change ----

    void passwordChangeSendsTheThreeTexts() {
        // The blanks at both ends show that the texts are sent as typed: trimming would turn " new
        // pass " into "new pass" and fail the comparison below.
        ChangePasswordModel model{kPassword, QStringLiteral(" new pass "), QStringLiteral(" new pass ")};
        Result<void> result = run(ChangePasswordUseCase(m_stack->profileRepository).call(model));
        QVERIFY2(result, qPrintable(result ? QString() : result.error().toString()));
        const auto patches = m_backend->requests("PATCH", QStringLiteral("/v1/profile/settings/password"));
        QCOMPARE(patches.size(), 1);
        // The two raw strings are joined into one body, which also fixes the order of the keys:
        // current, new, confirmation.
        QCOMPARE(patches.first().body, QByteArray(R"({"current_password":"secret-password","new_password":" new pass ",)"
                                                  R"("confirm_password":" new pass "})"));
        QCOMPARE(m_backend->account(m_user.email)->password, QStringLiteral(" new pass "));
        // A password change keeps the session: the user is not signed out by it.
        QVERIFY(m_stack->tokensStored());
    }

    void refusedPasswordChangeFails_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("kind");
        QTest::newRow("wrong current password") << QStringLiteral("wrong") << int(Failure::Kind::message);
        QTest::newRow("error envelope with 200") << QStringLiteral("envelope") << int(Failure::Kind::message);
        QTest::newRow("429") << QStringLiteral("429") << int(Failure::Kind::tooManyAttempts);
    }

    void refusedPasswordChangeFails() {
        QFETCH(QString, fault);
        QFETCH(int, kind);
        QString current = kPassword;
        const devbackend::Match patch{QStringLiteral("/v1/profile/settings/password"), "PATCH"};
        // This case needs no scripted answer, since the backend compares the current password with
        // the account's own.
        if (fault == QLatin1String("wrong")) current = QStringLiteral("not-the-password");
        if (fault == QLatin1String("envelope"))
            m_backend->answerWith(200, "application/json", refusalEnvelope(10006, "Password refused"), patch);
        if (fault == QLatin1String("429")) m_backend->answerTooManyRequests(patch);
        ChangePasswordModel model{current, QStringLiteral("another-password"), QStringLiteral("another-password")};
        Result<void> result = run(ChangePasswordUseCase(m_stack->profileRepository).call(model));
        QVERIFY(!result);
        QCOMPARE(int(result.error().kind()), kind);
        // Whatever the reason for the refusal, the old password must still be the one on the
        // account.
        QCOMPARE(m_backend->account(m_user.email)->password, kPassword);
    }

    // ---- reset mail ----

    void resetMailRefusalIsAFailure_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("empty body") << QByteArray() << true;
        QTest::newRow("envelope with data") << QByteArray(R"({"data":{"success":true}})") << true;
        QTest::newRow("errors and no data") << refusalEnvelope(10003, "Unknown address") << false;
        QTest::newRow("empty error list") << QByteArray(R"({"data":null,"errors":[]})") << true;
    }

    void resetMailRefusalIsAFailure() {
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        m_backend->answerWith(200, "application/json", body, {QStringLiteral("/v1/auth/restore"), "POST"});
        try {
            // This use case works on `repository` from BackendStack, not on the profile
            // repository. A refusal arrives as a thrown Failure, so reaching the next line means
            // success, which must be what the case expects.
            QVERIFY(run(ResetPasswordUseCase(m_stack->repository).call(QStringLiteral("a@b.cd"))));
            QVERIFY(succeeds);
        } catch (const Failure& failure) {
            // Reached when the call threw: a case that should succeed fails here and shows the
            // error text. The title checked next is the one from the single refusing case.
            QVERIFY2(!succeeds, qPrintable(failure.toString()));
            QCOMPARE(failure.getMessage(), QStringLiteral("Unknown address"));
        }
    }
};

NORVANE_TEST_GUILESS_MAIN(TstAccountData)

}  // namespace tst_account_data
#include "tst_account_data.moc"
