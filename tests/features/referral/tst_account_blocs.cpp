// The privacy-policy acceptance (data source, repository, use case, state
// holder) and the refer-a-friend state holder and share actions, against the
// local backend on loopback.
#include "features/profile/domain/entities/app_user.h"
#include "core/services/platform/apps_flyer_service.h"
#include "features/referral/data/repositories/referral_service.h"
#include "dev_backend.h"
#include "features/accept_privacy_policy/data/datasources/accept_privacy_policy_remote_datasource.h"
#include "features/accept_privacy_policy/data/repositories/accept_privacy_policy_repository_impl.h"
#include "features/accept_privacy_policy/domain/usecases/accept_privacy_policy_use_case.h"
#include "features/accept_privacy_policy/presentation/bloc/accept_privacy_policy_bloc.h"
#include "features/referral/data/datasources/referral_remote_datasource.h"
#include "features/referral/presentation/bloc/referral_bloc.h"
#include "features/referral/presentation/referral_qr.h"
#include "features/referral/presentation/referral_share.h"
#include "l10n/s.h"
#include "core/services/platform/platform_test_support.h"
#include "qr_reader.h"
#include "support/backend_stack.h"
#include "support/coro.h"
#include "support/events.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include "support/test_main.h"

namespace tst_account_blocs {

using testsupport::run;

namespace {

// Tests use these two paths both to script the backend's answers and to count requests. A path
// that no longer matches what the data sources call makes the count 0 and leaves the scripted
// answer unused.
const QString kPolicyPath = QStringLiteral("/v1/profile/acceptPolicy");
const QString kRewardsPath = QStringLiteral("/v1/referral/deferred_rewards");

// The base class is complete before this constructor body runs, so its authHttp, converter and
// secure can be handed to the objects built here. The two policy objects form a chain, data source
// then repository, and the referral service gets the same signed-in client through its own data
// source.
struct Stack : testsupport::BackendStack {
    explicit Stack(const QString& endpoint) : BackendStack({endpoint}) {
        policyRemote = std::make_shared<AcceptPrivacyPolicyRemoteDatasourceImpl>(authHttp);
        policyRepository = std::make_shared<AcceptPrivacyPolicyRepositoryImpl>(policyRemote, converter);
        // The default configuration leaves this service uninitialised. The last test relies on
        // that: asking it for a link gives none and logs one info line.
        appsFlyer = std::make_shared<AppsFlyerService>(AppsFlyerConfig{}, logger.service, secure);
        referral = std::make_shared<ReferralService>(appsFlyer, logger.service,
                                                     std::make_shared<ReferralRemoteDatasourceImpl>(authHttp));
    }
    // Each call gives a new state holder with its own use case over the one shared repository, so
    // it starts not accepted whatever an earlier holder did. The caller owns it.
    std::unique_ptr<AcceptPrivacyPolicyBloc> policyBloc() {
        return std::make_unique<AcceptPrivacyPolicyBloc>(std::make_shared<AcceptPrivacyPolicyUseCase>(policyRepository));
    }

    // Declared first so that it is built before the services that receive logger.service and
    // destroyed after them.
    ptest::Logger logger;
    std::shared_ptr<AcceptPrivacyPolicyRemoteDatasourceImpl> policyRemote;
    std::shared_ptr<AcceptPrivacyPolicyRepositoryImpl> policyRepository;
    std::shared_ptr<AppsFlyerService> appsFlyer;
    std::shared_ptr<ReferralService> referral;
};

// Stands in for the host's share plug-in: keeps what it was handed.
class FakeSharePlugin : public QObject {
    Q_OBJECT
public:
    // Q_INVOKABLE puts the method in the meta-object, so it can be called by name through a plain
    // QObject pointer. Name, parameter types and order are therefore part of what the tests rely
    // on.
    Q_INVOKABLE QString shareUri(const QString& uri, const QString& subject, const QString& title) {
        uris << QStringList{uri, subject, title};
        return QStringLiteral("success");
    }
    Q_INVOKABLE QString shareFiles(const QStringList& paths, const QString& subject) {
        // The paths are joined into one string, so an entry has two parts however many files were
        // shared. With a single file the first part is simply its path, which the tests compare
        // directly.
        files << QStringList{paths.join(QLatin1Char('|')), subject};
        return QStringLiteral("success");
    }
    QList<QStringList> uris;
    QList<QStringList> files;
};

// The uuid is derived from the referrer, "anna" giving "uuid-anna", so rewards in one list need
// different referrers to stay distinct. claimedAt is optional because a reward without a claim
// time is a case of its own.
devbackend::DeferredReward reward(const QString& referrer, const QString& status, std::optional<QString> claimedAt) {
    devbackend::DeferredReward r;
    r.uuid = QStringLiteral("uuid-") + referrer;
    r.referrerId = referrer;
    r.rewardPackageId = QStringLiteral("package-15gb");
    r.status = status;
    r.claimedAt = std::move(claimedAt);
    r.createdAt = QStringLiteral("2026-11-01T10:00:00Z");
    return r;
}

}  // namespace

// Every test gets its own backend from init() and then calls startWith() before it touches
// m_stack. Slots ending in _data fill the table for the slot of the same name, which runs once per
// row with init() and cleanup() around each run.
class TstAccountBlocs : public QObject {
    Q_OBJECT

    std::unique_ptr<devbackend::DevBackend> m_backend;
    // Declared after the backend, so it is also destroyed before it if the object goes away
    // without cleanup().
    std::unique_ptr<Stack> m_stack;
    devbackend::Account m_user;

    // Needs the listening backend from init(), since the stack takes its address. The account must
    // exist before signIn(), and the tokens go into the stack so that its requests carry a bearer
    // token. m_user keeps what addAccount() returned, and the tests read the user id from there
    // because they never set one.
    void startWith(devbackend::Account account) {
        m_user = m_backend->addAccount(std::move(account));
        m_stack = std::make_unique<Stack>(m_backend->baseUrlString());
        m_stack->storeTokens(m_backend->signIn(m_user.email));
    }

private slots:
    // Runs once before all tests. The share texts are later compared with English literals.
    void initTestCase() { S::load(QStringLiteral("en")); }

    // A new backend per run makes request counts start at zero and drops scripted answers of the
    // previous run. If listening fails, Qt Test does not run the test function.
    void init() {
        m_backend = std::make_unique<devbackend::DevBackend>();
        QVERIFY(m_backend->listen());
    }

    void cleanup() {
        // The clients go before the server they were pointed at. This also runs after a failed
        // check has left the test function early.
        m_stack.reset();
        m_backend.reset();
    }

    // ---- VPN privacy-policy acceptance ----

    void acceptanceRecordsThePolicyOnTheBackend() {
        // The account starts without acceptance, so the later check on the backend proves that
        // this call changed it.
        startWith({.email = "new@norvane.test", .password = "secret-password", .policyAccepted = false});
        auto bloc = m_stack->policyBloc();
        QSignalSpy accepted(bloc.get(), &AcceptPrivacyPolicyBloc::accepted);
        QSignalSpy loadingChanged(bloc.get(), &AcceptPrivacyPolicyBloc::loadingChanged);
        QSignalSpy acceptedChanged(bloc.get(), &AcceptPrivacyPolicyBloc::acceptedChanged);
        QList<AcceptPrivacyPolicyState> states;
        // The state is read inside the signal, so each entry is the state at that emission and not
        // the final one repeated.
        connect(bloc.get(), &BlocBase::stateChanged, this, [&] { states << bloc->state(); });
        bloc->accept();
        // accept() finishes asynchronously, so this spins the event loop until both states are in.
        // The arguments of initial() below are loading and accepted: first (true, false), then
        // (false, true).
        QTRY_COMPARE(states.size(), 2);
        QCOMPARE(states[0], AcceptPrivacyPolicyState::initial(true, false));
        QCOMPARE(states[1], AcceptPrivacyPolicyState::initial(false, true));
        QCOMPARE(accepted.count(), 1);
        // Each property is notified when it changes: loading on and off,
        // accepted once.
        QCOMPARE(loadingChanged.count(), 2);
        QCOMPARE(acceptedChanged.count(), 1);
        QVERIFY(m_backend->account(m_user.email)->policyAccepted);
        const auto requests = m_backend->requests("POST", kPolicyPath);
        QCOMPARE(requests.size(), 1);
        // Raw bytes are compared, so key order and the absence of spaces count as well as the
        // three values.
        QCOMPARE(
            requests[0].body,
            QByteArray(
                R"({"is_accepted_tos":true,"is_accepted_privacy_policy":true,"is_accepted_bandwidth_policy":true})"));
        QVERIFY(requests[0].bearerToken().size() > 0);

        // A second press: the same body, and the page reacts no second time.
        bloc->accept();
        // The request reaches the backend before its answer reaches the holder, hence two waits:
        // one for the request, one for loading to end. Loading went on and off again, so its count
        // rises from 2 to 4. The accepted count staying at 1 shows that the value remained true
        // while the second call was loading; a drop and return would have made it 3.
        QTRY_COMPARE(m_backend->requestCount("POST", kPolicyPath), 2);
        QCOMPARE(m_backend->requests("POST", kPolicyPath)[1].body, requests[0].body);
        QTRY_VERIFY(!bloc->isLoading());
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(loadingChanged.count(), 4);
        QCOMPARE(acceptedChanged.count(), 1);
    }

    // All these bodies are sent with status 200, so the content alone decides. The column
    // separates a well-formed "no", which the repository returns as the value false, from an
    // answer it cannot use, which becomes a Failure.
    void answersThatKeepThePageOpen_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("failure");  // the repository's answer is a Failure

        QTest::newRow("privacy policy false")
            << QByteArray(R"({"data":{"is_accepted_tos":true,"is_accepted_privacy_policy":false},"errors":[],"meta":null})")
            << false;
        QTest::newRow("terms false")
            << QByteArray(R"({"data":{"is_accepted_tos":false,"is_accepted_privacy_policy":true},"errors":[],"meta":null})")
            << false;
        // A missing or null flag is a Failure and not a plain false, unlike the two rows above.
        QTest::newRow("privacy policy missing")
            << QByteArray(R"({"data":{"is_accepted_tos":true},"errors":[],"meta":null})") << true;
        QTest::newRow("privacy policy null")
            << QByteArray(R"({"data":{"is_accepted_tos":true,"is_accepted_privacy_policy":null},"errors":[],"meta":null})")
            << true;
        // Only a JSON boolean counts: the text "true" is refused even though the other flag is
        // valid.
        QTest::newRow("a text instead of true")
            << QByteArray(
                   R"({"data":{"is_accepted_tos":"true","is_accepted_privacy_policy":true},"errors":[],"meta":null})")
            << true;
        QTest::newRow("errors and no data")
            << QByteArray(
                   R"({"data":null,"errors":[{"code":10004,"title":"Unauthorized","id":null,"detail":"no"}],"meta":null})")
            << true;
        QTest::newRow("data not an object") << QByteArray(R"({"data":[true,true],"errors":[],"meta":null})") << true;
    }

    // Each answer is checked at two levels: the repository keeps false and Failure apart, while
    // the state holder ends in the same not-accepted state for both.
    void answersThatKeepThePageOpen() {
        QFETCH(QByteArray, body);
        QFETCH(bool, failure);
        startWith({.email = "new@norvane.test", .password = "secret-password", .policyAccepted = false});
        // The scripted answer has to serve two calls, the direct one to the repository and the one
        // made by bloc->accept(). Being tied to the path, it leaves other requests alone.
        m_backend->answerWith(200, "application/json", body, {.path = kPolicyPath});

        const Result<bool> result = run(m_stack->policyRepository->acceptPrivacyPolicy());
        QCOMPARE(!result.has_value(), failure);
        // The value may be read only when there is one. For "terms false" has_value() is true, the
        // line above compares false with false, and the value itself must then be false.
        if (result) QVERIFY(!*result);

        auto bloc = m_stack->policyBloc();
        QSignalSpy accepted(bloc.get(), &AcceptPrivacyPolicyBloc::accepted);
        QList<AcceptPrivacyPolicyState> states;
        connect(bloc.get(), &BlocBase::stateChanged, this, [&] { states << bloc->state(); });
        bloc->accept();
        QTRY_COMPARE(states.size(), 2);
        // Loading has ended and accepted is still false, so the page can be tried again.
        QCOMPARE(states[1], AcceptPrivacyPolicyState::initial(false, false));
        QCOMPARE(accepted.count(), 0);
    }

    // The four rows are every combination of two booleans.
    void acceptanceClosesOnlyWhenItTurnsTrue_data() {
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("closes");
        QTest::newRow("false to true") << false << true << true;
        QTest::newRow("true stays true") << true << true << false;
        QTest::newRow("true to false") << true << false << false;
        QTest::newRow("false stays false") << false << false << false;
    }

    void acceptanceClosesOnlyWhenItTurnsTrue() {
        QFETCH(bool, previous);
        QFETCH(bool, current);
        QFETCH(bool, closes);
        // The earlier state is loading and the later one is not, as at the end of a real call.
        // That change alone must not close the page: "true stays true" is the second press, where
        // the answer is false.
        QCOMPARE(AcceptPrivacyPolicyBloc::listenWhen(AcceptPrivacyPolicyState::initial(true, previous),
                                                     AcceptPrivacyPolicyState::initial(false, current)),
                 closes);
    }

    void policyAddresses() {
        // Only the two ends of the address are fixed, so the host may vary. The prefix "http" also
        // matches https.
        QVERIFY(AcceptVpnPrivacyPolicyInjector::policyUrl().endsWith(QStringLiteral("/legal/privacy")));
        QVERIFY(AcceptVpnPrivacyPolicyInjector::policyUrl().startsWith(QStringLiteral("http")));
        QVERIFY(!AcceptVpnPrivacyPolicyInjector::policySummary().isEmpty());
    }

    // ---- refer a friend ----

    void rewardsGrantedAndPending() {
        devbackend::Account account{.email = "friend@norvane.test", .password = "secret-password"};
        // Granted needs both a fitting status and a claim time. ben has the time but is "PENDING",
        // carl is "granted" without a time, and both show as pending. dora's "Claimed", with a
        // capital, counts as granted like anna's "granted".
        account.deferredRewards = {
            reward(QStringLiteral("anna"), QStringLiteral("granted"), QStringLiteral("2026-11-02T10:00:00Z")),
            reward(QStringLiteral("ben"), QStringLiteral("PENDING"), QStringLiteral("2026-11-02T10:00:00Z")),
            reward(QStringLiteral("carl"), QStringLiteral("granted"), std::nullopt),
            reward(QStringLiteral("dora"), QStringLiteral("Claimed"), QStringLiteral("2026-11-03T10:00:00Z")),
        };
        startWith(account);
        // Loading rewards needs no share object, so the holder is built with a null one.
        ReferralBloc bloc(m_stack->referral, m_stack->logger.service, nullptr);
        QList<ReferralState> states;
        QList<bool> loading;
        connect(&bloc, &BlocBase::stateChanged, this, [&] { states << bloc.state(); });
        // Recorded apart from the states to show that the property notifies once for on and once
        // for off.
        connect(&bloc, &ReferralBloc::loadingChanged, this, [&] { loading << bloc.isLoading(); });
        bloc.add(ReferralEvent::started());
        QTRY_COMPARE(states.size(), 2);
        QVERIFY(states[0].isLoading);
        QVERIFY(states[0].deferredRewards.isEmpty());
        QVERIFY(!states[1].isLoading);
        QVERIFY(!states[1].errorMessage);
        QCOMPARE(loading, (QList<bool>{true, false}));
        const RewardRowsModel* model = bloc.rewards();
        QStringList rows;
        // Name and flag are folded into one string per row, such as "ben:pending", so one
        // comparison covers the values, the number of rows and the backend's order.
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex row = model->index(i);
            rows << row.data(RewardRowsModel::NameRole).toString() +
                        (row.data(RewardRowsModel::GrantedRole).toBool() ? ":granted" : ":pending");
        }
        QCOMPARE(rows, (QStringList{"anna:granted", "ben:pending", "carl:pending", "dora:granted"}));
        QCOMPARE(m_backend->requestCount("GET", kRewardsPath), 1);
    }

    void failedRewardsCallShowsAnEmptyList() {
        startWith({.email = "friend@norvane.test", .password = "secret-password"});
        // The failure is limited to the rewards path.
        m_backend->failWithStatus(503, {.path = kRewardsPath});
        ReferralBloc bloc(m_stack->referral, m_stack->logger.service, nullptr);
        QList<ReferralState> states;
        connect(&bloc, &BlocBase::stateChanged, this, [&] { states << bloc.state(); });
        bloc.add(ReferralEvent::started());
        QTRY_COMPARE(states.size(), 2);
        QVERIFY(!states[1].isLoading);
        QVERIFY(states[1].deferredRewards.isEmpty());
        // A failed call leaves no error in the state, so it looks the same as an account without
        // rewards.
        QVERIFY(!states[1].errorMessage);
        QCOMPARE(bloc.rewards()->rowCount(), 0);
    }

    // The page's share buttons are the holder's actions, with the share
    // object its registration hands in; a closed holder shares nothing.
    void theHolderSharesUntilItIsClosed() {
        startWith({.email = "friend@norvane.test", .password = "secret-password"});
        QTemporaryDir folder;
        FakeSharePlugin plugin;
        auto appUser = std::make_shared<AppUser>();
        // A profile with a user id is required: without one, or with an empty id, nothing is
        // shared, as the last test shows.
        appUser->profile = ProfileEntity{.userId = m_user.userId, .email = m_user.email};
        QStringList tracked;
        const QString link = QStringLiteral("https://norvane.test/invite?referrer_user_id=") + m_user.userId;
        // The hooks replace everything outside the class. The clock is fixed so that the file name
        // is known in advance: 1765000000999 gives qr_code_1765000000999.png. Two hooks are
        // coroutine lambdas, whose captures live in the lambda object and not in the coroutine, so
        // that object has to outlive the running call.
        auto share = std::make_shared<ReferralShare>(
            appUser, ReferralShare::Hooks{.generateReferralLink = [link]() -> QCoro::Task<QString> { co_return link; },
                                          .trackInviteSent = [&tracked](QString method) -> QCoro::Task<void> {
                                              tracked << method;
                                              co_return;
                                          },
                                          .temporaryFolder = [&folder] { return folder.path(); },
                                          .now = [] { return qint64(1765000000999); },
                                          .sharePlugin = &plugin});
        ReferralBloc bloc(m_stack->referral, m_stack->logger.service, share);
        // The actions below work only if the holder has its own reference.
        share.reset();  // the holder keeps it
        bloc.shareLink();
        // shareLink() returns nothing to wait on, so the test waits for the tracking call and then
        // reads what the plug-in was handed.
        QTRY_COMPARE(tracked, QStringList{"link"});
        QCOMPARE(plugin.uris, (QList<QStringList>{{link, "Try Norvane VPN", "Invitation to Norvane VPN"}}));
        bloc.shareQr();
        QTRY_COMPARE(tracked, (QStringList{"link", "qr"}));
        QCOMPARE(plugin.files.size(), 1);
        QCOMPARE(plugin.files[0].first(), folder.filePath(QStringLiteral("qr_code_1765000000999.png")));

        bloc.close();
        bloc.shareLink();
        bloc.shareQr();
        // Lets work that was queued despite the close run now. Without it the unchanged counts
        // below would prove little, as a late share would not have happened yet.
        testsupport::drainPostedEvents();
        QCOMPARE(tracked, (QStringList{"link", "qr"}));
        QCOMPARE(plugin.uris.size(), 1);
        QCOMPARE(plugin.files.size(), 1);
    }

    void shareQrHandsTheFileOfTheLink() {
        startWith({.email = "friend@norvane.test", .password = "secret-password"});
        QTemporaryDir folder;
        FakeSharePlugin plugin;
        auto appUser = std::make_shared<AppUser>();
        appUser->profile = ProfileEntity{.userId = m_user.userId, .email = m_user.email};
        QStringList tracked;
        const QString link = QStringLiteral("https://norvane.test/invite?referrer_user_id=") + m_user.userId;
        ReferralShare share(appUser, {.generateReferralLink = [link]() -> QCoro::Task<QString> { co_return link; },
                                      .trackInviteSent = [&tracked](QString method) -> QCoro::Task<void> {
                                          tracked << method;
                                          co_return;
                                      },
                                      .temporaryFolder = [&folder] { return folder.path(); },
                                      .now = [] { return qint64(1765000000999); },
                                      .sharePlugin = &plugin});
        // run() drives the coroutine to its end, so the results can be compared at once, without
        // the waiting the holder's actions need.
        run(share.shareQr());
        QCOMPARE(plugin.files.size(), 1);
        const QString path = folder.filePath(QStringLiteral("qr_code_1765000000999.png"));
        QCOMPARE(plugin.files[0], (QStringList{path, QStringLiteral("Try Norvane VPN")}));
        // A file that is missing or no image gives a null QImage of size 0 by 0, which the size
        // check catches.
        QImage image(path);
        QCOMPARE(image.size(), QSize(200, 200));
        // Reading the symbol back proves that the picture carries the exact link. The reader adds
        // 32 pixels on each side, so the 200 by 200 picture is scanned as 264 by 264.
        QCOMPARE(qrtest::decode(image), std::optional<QString>(link));
        QCOMPARE(tracked, QStringList{"qr"});

        run(share.shareLink());
        QCOMPARE(plugin.uris.size(), 1);
        QCOMPARE(plugin.uris[0], (QStringList{link, "Try Norvane VPN", "Invitation to Norvane VPN"}));
        // The list grows in the order of the calls, one entry per completed share.
        QCOMPARE(tracked, (QStringList{"qr", "link"}));
    }

    void aFailedQrEncodingSharesNothing() {
        startWith({.email = "friend@norvane.test", .password = "secret-password"});
        QTemporaryDir folder;
        FakeSharePlugin plugin;
        auto appUser = std::make_shared<AppUser>();
        appUser->profile = ProfileEntity{.userId = m_user.userId, .email = m_user.email};
        QStringList tracked;
        ReferralShare share(appUser, {.generateReferralLink = []() -> QCoro::Task<QString> {
                                          co_return QStringLiteral("https://n.test/r");
                                      },
                                      .trackInviteSent = [&tracked](QString method) -> QCoro::Task<void> {
                                          tracked << method;
                                          co_return;
                                      },
                                      .temporaryFolder = [&folder] { return folder.path(); },
                                      .now = [] { return qint64(1765000000999); },
                                      .encodePng = [](const QrSymbol&, int) { return QByteArray(); },
                                      .sharePlugin = &plugin});
        // Must be set before the call. Qt Test matches the whole text and also fails the test if
        // the message never comes, so this doubles as a check that the failure is logged.
        QTest::ignoreMessage(QtWarningMsg, "❌ Error converting QrImage to XFile: the PNG encoding gave no bytes");
        run(share.shareQr());
        QVERIFY(plugin.files.isEmpty());
        QVERIFY(tracked.isEmpty());
        // The empty encoding must not leave an empty or partial file in the folder.
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
        // The link still goes out.
        run(share.shareLink());
        // The link needs no picture, so the failing encoder does not affect it, and the same
        // object is still usable after the failure.
        QCOMPARE(plugin.uris.size(), 1);
    }

    void withoutALinkNothingIsShared_data() {
        // A string column cannot tell "no profile" from "empty id", so "-" marks the first and the
        // test then leaves the profile unset.
        QTest::addColumn<QString>("userId");  // "-": no profile
        // The number of log lines expected per press, not in total. Zero means that the share
        // stopped before asking the attribution service; one means that it asked and got no link.
        QTest::addColumn<int>("notInitialisedLines");
        QTest::newRow("no profile") << "-" << 0;
        QTest::newRow("empty user id") << "" << 0;
        QTest::newRow("signed in (the attribution kit gives no link)") << "user-1" << 1;
    }

    void withoutALinkNothingIsShared() {
        QFETCH(QString, userId);
        QFETCH(int, notInitialisedLines);
        startWith({.email = "friend@norvane.test", .password = "secret-password"});
        QTemporaryDir folder;
        FakeSharePlugin plugin;
        auto appUser = std::make_shared<AppUser>();
        if (userId != QLatin1String("-")) appUser->profile = ProfileEntity{.userId = userId};
        // These hooks come from the real service, unlike in the tests above. Only the plug-in and
        // the folder are replaced, so that anything shared or written would be seen.
        ReferralShare::Hooks hooks = ReferralShare::hooksFrom(m_stack->appsFlyer);
        hooks.sharePlugin = &plugin;
        hooks.temporaryFolder = [&folder] { return folder.path(); };
        ReferralShare share(appUser, hooks);
        // The first press shares the link, the second the QR code. The log keeps growing, so each
        // press is measured against the count just before it: for "user-1" the total goes from 0
        // to 1 to 2, a difference of 1 each time.
        for (int press = 0; press < 2; ++press) {
            const int before = m_stack->logger.sink->count(LogLevel::info, QStringLiteral("AppsFlyer not initialized"));
            run(press == 0 ? share.shareLink() : share.shareQr());
            QCOMPARE(m_stack->logger.sink->count(LogLevel::info, QStringLiteral("AppsFlyer not initialized")) - before,
                     notInitialisedLines);
        }
        QVERIFY(plugin.uris.isEmpty());
        QVERIFY(plugin.files.isEmpty());
        // No picture may be written when there is no link to put in it.
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }
};

// The class is named without its namespace, so this stays inside it. The moc include follows at
// global scope and is needed because classes with Q_OBJECT are defined in this source file.
NORVANE_TEST_MAIN(TstAccountBlocs)

}  // namespace tst_account_blocs
#include "tst_account_blocs.moc"
