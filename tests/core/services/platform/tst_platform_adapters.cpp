// The platform adapters without a backend: the inert services answer as this
// platform has them, the push facade only logs, the attribution kit keeps
// the pending referral, the store page opens through the URL launcher, deep
// links are logged, Google sign-in is unavailable.
#include "core/buses/inner_datasources.h"
#include "core/di/service_registry.h"
#include "core/errors/exception_to_failure_converter.h"
#include "core/errors/exceptions.h"
#include "core/errors/failure.h"
#include "core/services/logger/console_logger.h"
#include "core/services/platform/app_fcm.h"
#include "core/services/platform/app_link_service.h"
#include "core/services/platform/app_review_service.h"
#include "core/services/platform/apps_flyer_service.h"
#include "core/services/platform/client_info_service.h"
#include "core/services/platform/fcm_remote_datasource.h"
#include "core/services/platform/firebase_service.h"
#include "core/services/platform/install_source_service.h"
#include "core/services/platform/notification_service.h"
#include "core/services/storage/secure_store.h"
#include "core/startup/host_plugins.h"
#include "features/application/presentation/app.h"
#include "features/auth/domain/repositories/auth_repository.h"
#include "features/auth/domain/usecases/firebase_login_use_case.h"
#include "features/auth/domain/repositories/google_repository.h"
#include "core/services/platform/platform_test_support.h"
#include "support/coro.h"
#include "support/events.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>
#include "support/test_main.h"

namespace tst_platform_adapters {

using testsupport::run;
using testsupport::runCatching;

namespace {

// Records what would go to "/v1/profile/device".
class RecordingFcmRemote final : public FcmRemoteDatasource {
public:
    // Holds only accepted tokens: a call with `fails` set throws before the append, so an empty
    // list after a failed send is the expected result.
    QStringList sent;
    bool fails = false;
    QCoro::Task<HttpResponse> sendFirebaseToken(QString token) override {
        // The body contains co_return, so it is a coroutine and this exception is kept in the
        // returned task. It surfaces where the task is awaited, not at the call.
        if (fails) throw std::runtime_error("device registration refused");
        sent << token;
        co_return HttpResponse{};
    }
};

// A push service with a token and pushes, as another platform would have.
class ScriptedNotificationService final : public NotificationService {
public:
    // `none` and `empty` are two different answers: no optional value at all, and an optional that
    // holds an empty string. A caller that checks only has_value() would take the second for a
    // real token.
    enum class TokenMode { none, empty, present, fails };
    TokenMode tokenMode = TokenMode::present;
    // Raised out of requestPermission(), which lets a test tell a broken permission service apart
    // from a refused permission.
    bool permissionFails = false;
    // Counts the calls of getInitialPush(), so the tests can check that one subscribe() asks
    // exactly once for the push that launched the app.
    int initialPushQueries = 0;

    QCoro::Task<bool> requestPermission() override {
        if (permissionFails) throw std::runtime_error("permission service gone");
        co_return true;
    }
    QCoro::Task<std::optional<QString>> getToken() override {
        switch (tokenMode) {
        case TokenMode::none: co_return std::nullopt;
        case TokenMode::empty: co_return QString();
        case TokenMode::present: co_return QStringLiteral("device-token-123");
        case TokenMode::fails: throw std::runtime_error("token service gone");
        }
        // Each enumerator leaves the switch by itself. This answer serves only a value outside the
        // enumeration, which the cast from int in the data-driven test could produce.
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<PushMessage>> getInitialPush() override {
        ++initialPushQueries;
        co_return std::nullopt;
    }
    // Both streams are handed out by reference to the members below, so a test can add pushes to
    // the very object the facade listens on and ask it whether a listener is still attached.
    Broadcast<PushMessage>& onMessage() override { return received; }
    Broadcast<PushMessage>& onMessageOpenedApp() override { return tapped; }

    Broadcast<PushMessage> received;
    Broadcast<PushMessage> tapped;
};

// The URL launcher plug-in as the host registers it.
class FakeUrlLauncher : public QObject {
    Q_OBJECT
public:
    // What launch() returns. The address is recorded before the answer is given, so a refused
    // launch still shows up in `launched`.
    bool answer = true;
    QStringList launched;
    // Q_INVOKABLE makes the method callable by name through the meta-object system, without the
    // caller knowing this class. A changed name or parameter type would break such a call at run
    // time rather than at compile time.
    Q_INVOKABLE bool launch(const QString& url) {
        launched << url;
        return answer;
    }
};

// A deep-link plug-in.
class FakeLinkSource : public QObject {
    Q_OBJECT
signals:
    // The fake has no behaviour besides this signal: a test plays the part of the platform by
    // emitting it with the link as text.
    void linkReceived(QString link);
};

// A secure store whose deletions can fail while reads work.
class SplitSecureStore final : public SecureStore {
public:
    // Holds the actual entries. Reads and writes go straight to it, whatever `failRemove` says, so
    // a test can fill the store before or after setting the flag.
    InMemorySecureStore inner;
    bool failRemove = false;
    // Every key a removal was asked for, in call order, including the removals that then fail. It
    // shows what was attempted, while `inner` shows what is still stored.
    QStringList removed;
    QCoro::Task<std::optional<QString>> read(QString key) override { return inner.read(std::move(key)); }
    QCoro::Task<void> write(QString key, QString value) override {
        return inner.write(std::move(key), std::move(value));
    }
    QCoro::Task<void> remove(QString key) override {
        removed << key;
        // This method has no co_return or co_await and is therefore no coroutine: the exception
        // leaves the call itself, before a task exists. Code that starts two removals and awaits
        // them later meets the failure at the start, unlike with the coroutine fakes above.
        if (failRemove) throw SecureStorageException(QStringLiteral("credential store locked"));
        return inner.remove(std::move(key));
    }
};

// Answers each request with a default value or a fixed flag and counts it. A login that wrongly
// got as far as the backend would thus go through quietly, and only `calls` would show it.
class UnusedAuthRepository final : public AuthRepository {
public:
    int calls = 0;
    QCoro::Task<TokenModel> login(LoginEntity) override {
        ++calls;
        co_return TokenModel{};
    }
    QCoro::Task<TokenModel> signUp(SignUpEntity) override {
        ++calls;
        co_return TokenModel{};
    }
    QCoro::Task<bool> restore(QString) override {
        ++calls;
        co_return true;
    }
    QCoro::Task<TokenModel> refresh() override {
        ++calls;
        co_return TokenModel{};
    }
    QCoro::Task<TokenModel> getTokenModel() override {
        ++calls;
        co_return TokenModel{};
    }
    QCoro::Task<bool> checkUserWasAuthorized() override {
        ++calls;
        co_return false;
    }
};

// Taken from the constants of the service, so that what a test writes into the store lies under
// the keys the service reads and deletes.
const QString kPromo = QString::fromLatin1(AppsFlyerService::kPendingPromoCodeKey);
const QString kReferrer = QString::fromLatin1(AppsFlyerService::kPendingReferrerIdKey);

}  // namespace

// Each slot builds its own logger, store and service, so the tests share nothing but the plug-in
// registry, which is emptied in cleanup().
class TstPlatformAdapters : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row. The registered
    // launchers are locals of the test functions, so an entry left behind would refer to a
    // destroyed object, and the "no launcher" row would find the launcher of the row before it.
    void cleanup() { hostplugins::clear(); }

    // ---- inert services ----
    void installSourceIsNeverExternal() {
        InstallSourceServiceImpl service;
        QCOMPARE(run(service.isExternalInstall()), false);
    }

    void firebaseAppIsNoneOnThisPlatform() {
        FirebaseServiceImpl service;
        QVERIFY(!run(service.firebaseApp()).has_value());
        // Asked a second time because the answer of a repeated call may come from kept state
        // rather than from a new resolution.
        QVERIFY(!run(service.firebaseApp()).has_value());
    }

    // Both outcomes have to be remembered, the failure as well as the options. Without the first
    // row, a service that retried after each failure would pass.
    void firebaseAppResolvesTheOptionsOnce_data() {
        QTest::addColumn<bool>("optionsExist");
        QTest::newRow("unsupported platform") << false;
        QTest::newRow("platform with options") << true;
    }
    void firebaseAppResolvesTheOptionsOnce() {
        QFETCH(bool, optionsExist);
        int resolutions = 0;
        FirebaseServiceImpl service([&]() -> FirebaseOptions {
            // Counted before the possible throw, so a failed resolution counts too. With no
            // options, two queries must still give 1 here, not 2.
            ++resolutions;
            if (!optionsExist) throw UnsupportedPlatformError("no options");
            return FirebaseOptions{"key", "app", "project"};
        });
        const auto first = run(service.firebaseApp());
        const auto second = run(service.firebaseApp());
        // Compared after both queries: the second one has to be served from what the first one
        // found. UnsupportedPlatformError does not reach the caller but turns into an answer
        // without a value.
        QCOMPARE(resolutions, 1);
        QCOMPARE(first.has_value(), optionsExist);
        QCOMPARE(second.has_value(), optionsExist);
        // Looks at the second answer on purpose, since that is the kept one. "project" is the
        // third member of the options built above.
        if (optionsExist) QCOMPARE(second->options.projectId, QString("project"));
    }

    void packageInfoIsKeptAndStaysWhole() {
        // The text is split at the plus sign: "1.1.32+41" gives version "1.1.32" and build number
        // "41". versionWithBuild() further down has to join them to the same text again.
        auto packageInfo = std::make_shared<PackageInfoImpl>("1.1.32+41");
        const PackageInfo first = run(packageInfo->packageInfo());
        const PackageInfo second = run(packageInfo->packageInfo());
        QCOMPARE(first.version, QString("1.1.32"));
        QCOMPARE(first.buildNumber, QString("41"));
        // The second result is compared with the first to show that handing out the package info
        // leaves the kept copy intact. A result moved out of the service would leave empty strings
        // for the next caller.
        QCOMPARE(second.version, first.version);
        QCOMPARE(second.buildNumber, first.buildNumber);
        const auto clientInfo = run(ClientInfoImpl::create(packageInfo));
        QCOMPARE(clientInfo->versionWithBuild(), QString("1.1.32+41"));
        QCOMPARE(clientInfo->fingerprint(), QString("unknown"));
    }

    void noNotificationServiceGrantsNothing() {
        // Created without a logger: choosing the service and asking it these three questions must
        // work with a null one.
        auto service = NotificationServiceModule::create(nullptr);
        QVERIFY(dynamic_cast<NoNotificationService*>(service.get()));
        QCOMPARE(run(service->requestPermission()), false);
        QVERIFY(!run(service->getToken()).has_value());
        QVERIFY(!run(service->getInitialPush()).has_value());
    }

    void crashReporterRecordsNothing() {
        NoCrashReporter reporter;
        // runCatching() gives a true value when the task raised something, so the negation means
        // that reporting an error does not itself raise one.
        QVERIFY(!runCatching(reporter.recordError(std::make_exception_ptr(std::runtime_error("x")))));
    }

    // ---- push facade ----
    void initializeOnThisPlatformOnlyLogs() {
        ptest::Logger logger;
        auto remote = std::make_shared<RecordingFcmRemote>();
        AppFCM fcm(NotificationServiceModule::create(logger.service), remote, logger.service);
        // Set up before initialize() so that its lines are captured. The console text is checked
        // apart from the logger's sink, as the facade's progress messages are expected on the
        // console.
        ptest::ConsoleCapture console;
        QVERIFY(!runCatching(fcm.initialize()));
        const QStringList lines = console.messages();
        QVERIFY2(lines.contains("🔔 AppFCM: Requesting push notification permission..."), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains("🔔 AppFCM: Permission granted: false"));
        // The token is asked for even though the permission was refused just before: a refusal
        // does not end the initialization.
        QVERIFY(lines.contains("🔔 AppFCM: Getting FCM token..."));
        // The missing token is looked for among the warnings only, and the sink must hold no
        // error: on this platform that outcome is normal and not a failure.
        QVERIFY(console.messages(QtWarningMsg).contains("⚠️ AppFCM: No FCM token received (token is null or empty)"));
        QVERIFY(remote->sent.isEmpty());
        QVERIFY(logger.sink->errors().isEmpty());
    }

    // The error column is set only where something throws. Having no token, or an empty one, sends
    // nothing and is no error. For "sending fails" the token exists but the remote throws before
    // recording it, so expectSent is false there as well.
    void initializeWithAPushService_data() {
        QTest::addColumn<int>("tokenMode");
        QTest::addColumn<bool>("sendFails");
        QTest::addColumn<bool>("expectSent");
        QTest::addColumn<bool>("expectError");
        using M = ScriptedNotificationService::TokenMode;
        QTest::newRow("no token") << int(M::none) << false << false << false;
        QTest::newRow("empty token") << int(M::empty) << false << false << false;
        QTest::newRow("token sent") << int(M::present) << false << true << false;
        QTest::newRow("token query fails") << int(M::fails) << false << false << true;
        QTest::newRow("sending fails") << int(M::present) << true << false << true;
    }
    void initializeWithAPushService() {
        QFETCH(int, tokenMode);
        QFETCH(bool, sendFails);
        QFETCH(bool, expectSent);
        QFETCH(bool, expectError);
        ptest::Logger logger;
        auto notifications = std::make_shared<ScriptedNotificationService>();
        // The table carries the mode as an int, so it is cast back to the enumeration here.
        notifications->tokenMode = ScriptedNotificationService::TokenMode(tokenMode);
        auto remote = std::make_shared<RecordingFcmRemote>();
        remote->fails = sendFails;
        AppFCM fcm(notifications, remote, logger.service);
        ptest::ConsoleCapture console;
        // Failures of the token query and of the sending stay inside initialize(). They appear as
        // one logged error and one console line, unlike a failed permission request, which the
        // next test expects to be raised.
        QVERIFY(!runCatching(fcm.initialize()));
        QCOMPARE(remote->sent, expectSent ? QStringList{"device-token-123"} : QStringList{});
        QCOMPARE(console.messages().contains("✅ AppFCM: Token sent to backend successfully"), expectSent);
        QCOMPARE(logger.sink->errors().size(), expectError ? 1 : 0);
        bool errorLine = false;
        // Only the start of the line is compared, because the rest depends on the exception. The
        // result is gathered over all lines, so the position of the message does not matter.
        for (const QString& line : console.messages()) errorLine |= line.startsWith("❌ AppFCM: Firebase ERROR: ");
        QCOMPARE(errorLine, expectError);
        // The token never reaches a log.
        for (const QString& line : console.messages()) QVERIFY(!line.contains("device-token-123"));
        // The sink is searched at all levels, since a token could slip into an info line as easily
        // as into an error text.
        for (const auto& line : logger.sink->lines) QVERIFY(!line.second.contains("device-token-123"));
    }

    void aFailedPermissionRequestIsRaised() {
        ptest::Logger logger;
        auto notifications = std::make_shared<ScriptedNotificationService>();
        notifications->permissionFails = true;
        auto remote = std::make_shared<RecordingFcmRemote>();
        AppFCM fcm(notifications, remote, logger.service);
        // The permission request comes before the token query and its exception is passed on.
        // Nothing may have been sent by then, although the scripted service would have had a token
        // to give.
        QVERIFY(runCatching(fcm.initialize()));
        QVERIFY(remote->sent.isEmpty());
    }

    void subscribeDeliversPushesUntilDisposed() {
        auto notifications = std::make_shared<ScriptedNotificationService>();
        AppFCM fcm(notifications, std::make_shared<RecordingFcmRemote>(), nullptr);
        QList<PushMessage> inFront;
        QList<PushMessage> tapped;
        run(fcm.subscribe([&](const PushMessage& m) { inFront << m; }, [&](const PushMessage& m) { tapped << m; }));
        QVERIFY(fcm.isSubscribed());
        // Subscribing also asks for the push that started the app. The fake answers with none, so
        // the lists stay empty until pushes are added below.
        QCOMPARE(notifications->initialPushQueries, 1);
        notifications->received.add(PushMessage{"1", "Hello", "in front"});
        notifications->tapped.add(PushMessage{"2", "Tap", "tapped"});
        // Delivery may need the event loop, so the check is repeated while events are processed.
        // The two streams must not be mixed up: push "1" belongs to the first callback, push "2"
        // to the second.
        QTRY_COMPARE(inFront.size(), 1);
        QTRY_COMPARE(tapped.size(), 1);
        QCOMPARE(inFront.first().messageId, QString("1"));
        QCOMPARE(tapped.first().body, QString("tapped"));

        fcm.dispose();
        QVERIFY(!fcm.isSubscribed());
        QVERIFY(!notifications->received.hasListener());
        notifications->received.add(PushMessage{"3", "Late", "after dispose"});
        // Gives a delivery that is still queued the chance to run. Without this the size check
        // below could pass just because the late push had not been processed yet.
        testsupport::drainPostedEvents();
        QCOMPARE(inFront.size(), 1);
        fcm.dispose();  // a second dispose is harmless
    }

    void subscribeOnThisPlatformDeliversNothing() {
        auto notifications = std::make_shared<NoNotificationService>();
        AppFCM fcm(notifications, std::make_shared<RecordingFcmRemote>(), nullptr);
        int calls = 0;
        run(fcm.subscribe([&](const PushMessage&) { ++calls; }, [&](const PushMessage&) { ++calls; }));
        // The inert service still offers both streams and the facade attaches to them as usual.
        // Disposing must therefore release both listeners here too, even though no push ever came.
        QVERIFY(notifications->onMessage().hasListener());
        QVERIFY(notifications->onMessageOpenedApp().hasListener());
        fcm.dispose();
        QVERIFY(!notifications->onMessage().hasListener());
        QVERIFY(!notifications->onMessageOpenedApp().hasListener());
        QCOMPARE(calls, 0);
    }

    // ---- attribution ----
    void consentAndUnstartedKit() {
        ptest::Logger logger;
        auto store = std::make_shared<InMemorySecureStore>();
        AppsFlyerService service(AppsFlyerConfig{}, logger.service, store, [] { return qint64(1700000000000); });
        QVERIFY(!service.isStarted());
        run(service.setUserConsent());
        QCOMPARE(logger.sink->info(), QStringList{"AppsFlyer user consent set to: true"});

        // Emptied between the steps so that each comparison sees the lines of one call only.
        // Comparing the whole list also shows that nothing else was logged at info level.
        logger.sink->lines.clear();
        // Calls on a kit that was not started log the reason and return normally. The caller gets
        // an empty link instead of an exception.
        QCOMPARE(run(service.generateReferralLink()), QString());
        QCOMPARE(logger.sink->info(), QStringList{"AppsFlyer not initialized"});

        logger.sink->lines.clear();
        run(service.trackInviteSent("qr"));
        QCOMPARE(logger.sink->info(), QStringList{"AppsFlyer not initialized"});
        QVERIFY(logger.sink->errors().isEmpty());
    }

    // The two entries are independent, so all four combinations are covered: a referral may have a
    // code without a referrer and the other way round.
    void storedReferralData_data() {
        QTest::addColumn<QString>("code");      // empty: not stored
        QTest::addColumn<QString>("referrer");  // empty: not stored
        QTest::newRow("nothing") << ""
                                 << "";
        QTest::newRow("code only") << "NVAB12"
                                   << "";
        QTest::newRow("referrer only") << ""
                                       << "user-7";
        QTest::newRow("both") << "NVAB12"
                              << "user-7";
    }
    void storedReferralData() {
        QFETCH(QString, code);
        QFETCH(QString, referrer);
        ptest::Logger logger;
        auto store = std::make_shared<InMemorySecureStore>();
        if (!code.isEmpty()) run(store->write(kPromo, code));
        if (!referrer.isEmpty()) run(store->write(kReferrer, referrer));
        AppsFlyerService service(AppsFlyerConfig{}, logger.service, store);

        const ReferralData data = run(service.getStoredReferralData());
        // An entry that is missing must come back as no value, not as an empty string, hence the
        // conversion of the empty table cell to nullopt.
        QCOMPARE(data.referralCode, code.isEmpty() ? std::nullopt : std::optional<QString>(code));
        QCOMPARE(data.referrerId, referrer.isEmpty() ? std::nullopt : std::optional<QString>(referrer));
        // The retrieval is logged when at least one entry was found. The "nothing" row expects 0
        // such lines, and "both" expects 1, not one for each entry.
        const bool any = !code.isEmpty() || !referrer.isEmpty();
        QCOMPARE(logger.sink->count(LogLevel::info, "📖 Retrieved stored referral data"), any ? 1 : 0);

        // Runs in the "nothing" row as well: clearing an empty store succeeds and is logged once
        // like any other clearing.
        run(service.clearStoredReferralData());
        QVERIFY(store->values().isEmpty());
        QCOMPARE(logger.sink->count(LogLevel::info, "🗑️ Cleared stored referral data"), 1);
        QVERIFY(logger.sink->errors().isEmpty());
    }

    void unreadableReferralDataGivesTheEmptyValue() {
        ptest::Logger logger;
        auto store = std::make_shared<InMemorySecureStore>();
        run(store->write(kPromo, "NVAB12"));
        // Switched on after the write. The code is in the store, so the empty result can only come
        // from the failing read and not from a missing entry.
        store->setFailing(true);
        AppsFlyerService service(AppsFlyerConfig{}, logger.service, store);
        const ReferralData data = run(service.getStoredReferralData());
        QVERIFY(data.isEmpty());
        // The caller cannot tell an unreadable store from an empty one by the result. The single
        // error line, one for the whole read, is what makes the difference visible.
        QCOMPARE(logger.sink->errors().size(), 1);
        QVERIFY(logger.sink->errors().first().startsWith("Failed to read stored referral data "));
    }

    void aFailedClearingIsLoggedNotRaised() {
        ptest::Logger logger;
        auto store = std::make_shared<SplitSecureStore>();
        run(store->write(kPromo, "NVAB12"));
        run(store->write(kReferrer, "user-7"));
        store->failRemove = true;
        AppsFlyerService service(AppsFlyerConfig{}, logger.service, store);
        QVERIFY(!runCatching(service.clearStoredReferralData()));
        // Both deletions were started.
        QCOMPARE(store->removed, (QStringList{kPromo, kReferrer}));
        // Two removals fail, yet the operation reports one error. The success line must be
        // missing, as the entries are still there.
        QCOMPARE(logger.sink->errors().size(), 1);
        QVERIFY(logger.sink->errors().first().startsWith("Failed to clear stored referral data "));
        QCOMPARE(logger.sink->count(LogLevel::info, "🗑️ Cleared stored referral data"), 0);
    }

    // ---- deep links ----
    void deepLinkIsLogged() {
        ptest::Logger logger;
        // Declared before the service, which keeps a plain pointer to it. Locals are destroyed in
        // reverse order, so the source outlives its user.
        FakeLinkSource source;
        AppLinkService service(std::make_shared<DeepLinkSource>(DeepLinkSource{&source}), logger.service);
        QCOMPARE(service.linkSource(), &source);
        service.handleDeepLink("norvane://open/main");
        QCOMPARE(logger.sink->info(), QStringList{"📱 Deep link received: norvane://open/main"});
    }

    void deepLinkServiceWithoutASource() {
        ptest::Logger logger;
        // A default DeepLinkSource carries no plug-in. The service must accept that and still log
        // links handed to it directly.
        AppLinkService service(std::make_shared<DeepLinkSource>(), logger.service);
        QVERIFY(!service.linkSource());
        service.handleDeepLink("norvane://x");
        QCOMPARE(logger.sink->info().size(), 1);
    }

    // ---- the root view over the registry's adapters ----
    void rootViewLogsDeepLinksAndSubscribesToPushes() {
        ptest::Logger logger;
        FakeLinkSource source;
        auto notifications = std::make_shared<ScriptedNotificationService>();
        // The factories below capture the logger, the source and the notifications by reference,
        // so these have to be declared before the registry and outlive it and the app.
        ServiceRegistry r;
        using R = ServiceRegistry;
        r.registerSingleton<DeepLinkSource>([&](R&) { return std::make_shared<DeepLinkSource>(DeepLinkSource{&source}); });
        r.registerSingleton<LifecycleInnerDatasource>([](R&) { return std::make_shared<LifecycleInnerDatasource>(); });
        r.registerSingleton<AppInnerDatasource>([](R&) { return std::make_shared<AppInnerDatasource>(); });
        r.registerSingleton<ServersInnerDatasource>([](R&) { return std::make_shared<ServersInnerDatasource>(); });
        r.registerSingleton<RoutingInnerDatasource>([](R&) { return std::make_shared<RoutingInnerDatasource>(); });
        r.registerLazySingleton<AppRouter>([](R&) { return std::make_shared<AppRouter>(); });
        r.registerSingleton<LoggerService>([&](R&) { return logger.service; });
        r.registerLazySingleton<AppLinkService>(
            [](R& r) { return std::make_shared<AppLinkService>(r.get<DeepLinkSource>(), r.get<LoggerService>()); });
        // The factory fetches the logger from the registry, so LoggerService has to be registered
        // by the time it runs. The notifications are shared with the test, which later adds a push
        // to them.
        r.registerSingleton<AppFCM>([&](R& r) {
            return std::make_shared<AppFCM>(notifications, std::make_shared<RecordingFcmRemote>(),
                                            r.get<LoggerService>());
        });

        App app(App::servicesFrom(r), {});
        // Taken before any link arrives, to compare with the location afterwards. The test then
        // does not depend on which route the router starts at.
        const QString locationBefore = r.get<AppRouter>()->location();
        ptest::ConsoleCapture console;
        // Has to run before the link is emitted: a Qt signal reaches only the connections that
        // exist at the moment of the emission.
        app.postFrameCallback();
        emit source.linkReceived("norvane://open/referral?code=NV1");
        // The whole list is compared, so a link handled twice would fail here. The console line
        // checked next has its own wording and comes in addition to the logged one.
        QCOMPARE(logger.sink->info(), QStringList{"📱 Deep link received: norvane://open/referral?code=NV1"});
        QVERIFY(console.messages().contains("🔗 Deeplink received: norvane://open/referral?code=NV1"));
        QCOMPARE(r.get<AppRouter>()->location(), locationBefore);  // a link navigates nowhere

        // The subscription is requested the way the application does it, as an effect carried by a
        // state and carried out by listener(), not by calling the facade.
        AppState state = AppState::initial().withEffect(AppEffect::subscribeToPushNotifications());
        app.listener(state);
        QVERIFY(r.get<AppFCM>()->isSubscribed());
        QCOMPARE(notifications->initialPushQueries, 1);
        notifications->received.add(PushMessage{"1", "Title", "Body"});
        QTRY_VERIFY(console.messages().contains("push PushMessage(1, Title, Body)"));

        app.dispose();
        // Disposing the root view has to end both the push subscription and the handling of links.
        // The count of 1 below is the line of the first link; the late one adds none.
        QVERIFY(!r.get<AppFCM>()->isSubscribed());
        emit source.linkReceived("norvane://late");
        QCOMPARE(logger.sink->info().size(), 1);
    }

    // ---- store page ----
    void storeListing_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("launcherPresent");
        QTest::addColumn<bool>("launcherAnswer");
        // Says whether the launcher is called, not whether the page opens. "launcher refuses" is
        // true here because the request reaches the launcher before it answers no.
        QTest::addColumn<bool>("expectLaunch");
        const QString page = "https://apps.microsoft.com/detail/9NORVANE";
        QTest::newRow("opened") << page << true << true << true;
        QTest::newRow("launcher refuses") << page << true << false << true;
        QTest::newRow("no launcher") << page << false << true << false;
        QTest::newRow("no store page in this build") << QString() << true << true << false;
        // In this row and the next the launcher is present and would answer yes, so an address
        // with another scheme or with an empty host must be rejected before the launcher is asked.
        QTest::newRow("not a web address") << "file:///etc/passwd" << true << true << false;
        QTest::newRow("no host") << "https:///detail" << true << true << false;
    }
    void storeListing() {
        QFETCH(QString, url);
        QFETCH(bool, launcherPresent);
        QFETCH(bool, launcherAnswer);
        QFETCH(bool, expectLaunch);
        FakeUrlLauncher launcher;
        launcher.answer = launcherAnswer;
        // Registered only in the rows that want a launcher; cleanup() empties the registry before
        // the next row starts.
        if (launcherPresent) hostplugins::set(QString::fromLatin1(hostplugins::urlLauncher), &launcher);
        ptest::Logger logger;
        AppReviewServiceImpl service(nullptr, std::make_shared<UrlStoreReview>(url), nullptr, logger.service);

        QVERIFY(!runCatching(service.openStoreListing()));
        QCOMPARE(launcher.launched, expectLaunch ? QStringList{url} : QStringList{});
        // The page opens only if the launcher was asked and agreed. All other rows end with one
        // logged error and no exception: "launcher refuses" gives true && false, so one error
        // although `launched` holds the address.
        const bool opened = expectLaunch && launcherAnswer;
        QCOMPARE(logger.sink->errors().size(), opened ? 0 : 1);
        if (!opened) QVERIFY(logger.sink->errors().first().startsWith("Failed to open store listing "));
    }

    void connectionHooksChangeNothingVisible() {
        ptest::Logger logger;
        FakeUrlLauncher launcher;
        // A working launcher and a valid store address are supplied on purpose. If a connection
        // hook tried to open the store page, the attempt would be recorded in `launched`.
        hostplugins::set(QString::fromLatin1(hostplugins::urlLauncher), &launcher);
        AppReviewServiceImpl service(nullptr, std::make_shared<UrlStoreReview>("https://store.example/app"), nullptr,
                                     logger.service);
        // The successful connection comes first to show that it leaves the failure flag unset;
        // only the failed one sets it. Neither may write a line at any level.
        run(service.onVpnConnected());
        QVERIFY(!service.hadConnectionFailure());
        run(service.onVpnConnectionFailed());
        QVERIFY(service.hadConnectionFailure());
        QVERIFY(launcher.launched.isEmpty());
        QVERIFY(logger.sink->lines.isEmpty());
    }

    // ---- Google sign-in ----
    void googleSignInIsUnavailable() {
        auto repository = GoogleRepositoryModule::create(nullptr, nullptr);
        // The comparison is between shared pointers, so both calls must give the same object, not
        // two equal ones.
        QCOMPARE(repository, GoogleRepositoryModule::create(nullptr, nullptr));  // one constant
        // Initialization succeeds although sign-in is impossible, so startup code can call it
        // without a platform check. The refusal comes with googleSignIn().
        QVERIFY(!runCatching(repository->initialize()));
        try {
            run(repository->googleSignIn());
            QFAIL("Google sign-in succeeded");
        } catch (const UnsupportedOperationError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QString("Google sign-in is not available on this platform"));
        }
    }

    void firebaseLoginAlwaysFailsWithUnknownFailure() {
        ptest::Logger logger;
        auto auth = std::make_shared<UnusedAuthRepository>();
        // The converter gets a logger of its own. Whatever it writes stays out of the sink checked
        // below, which must hold exactly the two lines of the use case.
        auto converter = std::make_shared<ExceptionToFailureConverter>(std::make_shared<ConsoleLogger>(), nullptr);
        FirebaseLoginUseCase useCase(GoogleRepositoryModule::create(nullptr, nullptr), auth, logger.service, converter);
        try {
            run(useCase.call(FirebaseLoginParams{{"email", "profile"}, QString("NVAB12"), std::nullopt}));
            QFAIL("Google login succeeded");
        } catch (const Failure& failure) {
            // The UnsupportedOperationError of the repository does not reach the caller as such:
            // it arrives converted to a Failure, and its text survives only in the log line
            // compared below.
            QCOMPARE(failure.kind(), Failure::Kind::unknown);
        }
        // Google sign-in is the first step and fails, so the backend must not have been contacted
        // in any way, not even to look up a stored token.
        QCOMPARE(auth->calls, 0);
        QCOMPARE(logger.sink->info(),
                 (QStringList{"🚀 FirebaseLoginUseCase: Starting login with scopes: [email, profile]",
                              "❌ FirebaseLoginUseCase: Error - Google sign-in is not available on this platform"}));
    }
};

NORVANE_TEST_MAIN(TstPlatformAdapters)

}  // namespace tst_platform_adapters
#include "tst_platform_adapters.moc"
