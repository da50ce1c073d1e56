/*
 * Checks how the service registry builds, shares and lists objects by type. Factories receive the
 * registry itself, so one service can fetch another while it is being built, which makes the order
 * of registrations matter. The cases cover the moment of construction for each kind of
 * registration, coroutine construction that must be awaited, filtering by environment, and what
 * remains after a failure.
 */
#include "core/di/service_registry.h"
#include "support/coro.h"

#include <QCoroTimer>
#include <QTest>
#include <QTimer>
#include "support/test_main.h"

namespace tst_service_registry {

namespace {
struct Counter {
    int value = 0;
};
// Keeps the shared pointer it was built with, so a test can compare it with a later lookup and
// tell the same instance from an equal copy.
struct UsesCounter {
    std::shared_ptr<Counter> counter;
};
struct Slow {
    int ready = 0;
};
}  // namespace

class TstServiceRegistry : public QObject {
    Q_OBJECT
private slots:
    void factoryGivesNewObjects() {
        ServiceRegistry registry;
        registry.registerFactory<Counter>([](ServiceRegistry&) { return std::make_shared<Counter>(); });
        // Both temporaries live until the whole expression ends, so the second object cannot reuse
        // the address of the first and make the pointers equal by chance.
        QVERIFY(registry.get<Counter>() != registry.get<Counter>());
    }

    void lazyIsBuiltOnceAtFirstLookup() {
        ServiceRegistry registry;
        int builds = 0;
        registry.registerLazySingleton<Counter>([&](ServiceRegistry&) {
            ++builds;
            return std::make_shared<Counter>();
        });
        QCOMPARE(builds, 0);
        auto a = registry.get<Counter>();
        auto b = registry.get<Counter>();
        QCOMPARE(builds, 1);
        QCOMPARE(a, b);
    }

    void eagerLookupBuildsLazyDependencyThen() {
        ServiceRegistry registry;
        int builds = 0;
        registry.registerLazySingleton<Counter>([&](ServiceRegistry&) {
            ++builds;
            return std::make_shared<Counter>();
        });
        // An eager singleton is built during this call. Its factory asks for Counter, which
        // triggers the lazy build, so builds is already 1 before any lookup from the test body.
        registry.registerSingleton<UsesCounter>(
            [](ServiceRegistry& r) { return std::make_shared<UsesCounter>(UsesCounter{r.get<Counter>()}); });
        QCOMPARE(builds, 1);
        QCOMPARE(registry.get<UsesCounter>()->counter, registry.get<Counter>());
    }

    void awaitedRegistrationCompletesBeforeNext() {
        ServiceRegistry registry;
        // The coroutine reaches registry through the captures of a temporary lambda, which lives
        // until run returns. The task must be finished by then, and the check after it relies on
        // that too.
        testsupport::run([&]() -> QCoro::Task<void> {
            co_await registry.registerSingletonAsync<Slow>([](ServiceRegistry&) -> QCoro::Task<std::shared_ptr<Slow>> {
                QTimer timer;
                timer.start(20);
                // Suspending here keeps the instance from being ready at once, so the registration
                // that follows works only if the co_await outside really waits for it.
                co_await timer;
                co_return std::make_shared<Slow>(Slow{1});
            });
            // The next registration sees the finished instance.
            registry.registerSingleton<Counter>(
                [](ServiceRegistry& r) { return std::make_shared<Counter>(Counter{r.get<Slow>()->ready}); });
        }());
        // The 1 comes from Slow{1}, passed on through ready into Counter. A default-built Slow
        // would have given 0.
        QCOMPARE(registry.get<Counter>()->value, 1);
    }

    void environmentFilter() {
        ServiceRegistry registry(QStringLiteral("prod"));
        // The registry runs as "prod". A registration that names only "dev" is skipped silently,
        // while one whose list includes "prod" is kept.
        registry.registerFactory<Counter>([](ServiceRegistry&) { return std::make_shared<Counter>(); },
                                          {QStringLiteral("dev")});
        registry.registerFactory<Slow>([](ServiceRegistry&) { return std::make_shared<Slow>(); },
                                       {QStringLiteral("dev"), QStringLiteral("prod")});
        QVERIFY(!registry.isRegistered<Counter>());
        QVERIFY(registry.isRegistered<Slow>());
    }

    void failingEagerConstructionPropagatesAndRegistersNothing() {
        ServiceRegistry registry;
        // The explicit return type is needed because the body only throws; it would otherwise be
        // deduced as void.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 registry.registerSingleton<Counter>([](ServiceRegistry&) -> std::shared_ptr<Counter> {
                                     throw std::runtime_error("boom");
                                 }));
        QVERIFY(!registry.isRegistered<Counter>());
    }

    void awaitedConstructionFailureReachesTheCaller() {
        ServiceRegistry registry;
        const std::exception_ptr error = testsupport::runCatching(
            registry.registerSingletonAsync<Slow>([](ServiceRegistry&) -> QCoro::Task<std::shared_ptr<Slow>> {
                QTimer timer;
                timer.start(5);
                // Waiting first makes the exception arise after a suspension, so it has to travel
                // through the awaited task rather than straight out of the registration call.
                co_await timer;
                throw std::runtime_error("no store");
            }));
        // Must come before the rethrow: std::rethrow_exception needs a non-null pointer, and a
        // failed QVERIFY leaves the test function here.
        QVERIFY(error);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, std::rethrow_exception(error));
        QVERIFY(!registry.isRegistered<Slow>());
    }

    void registrationsAreKeptInOrderAndResolveByThemselves() {
        ServiceRegistry registry;
        int lazyBuilds = 0;
        registry.registerLazySingleton<Counter>([&](ServiceRegistry&) {
            ++lazyBuilds;
            return std::make_shared<Counter>();
        });
        registry.registerFactory<Slow>([](ServiceRegistry&) { return std::make_shared<Slow>(); });
        registry.registerSingleton<UsesCounter>(
            [](ServiceRegistry& r) { return std::make_shared<UsesCounter>(UsesCounter{r.get<Counter>()}); });
        // Not made in another environment: not listed.
        registry.registerFactory<Slow>([](ServiceRegistry&) { return std::make_shared<Slow>(); }, {"dev"});

        const auto& made = registry.registrations();
        // Four calls were made but three entries count. The last one repeats Slow without a
        // duplicate error, so the environment filter has to apply before the duplicate check.
        QCOMPARE(made.size(), std::size_t(3));
        // The name is compared with its enclosing namespaces, so renaming or moving these structs
        // means changing the strings as well.
        QCOMPARE(made[0].typeName, QStringLiteral("tst_service_registry::(anonymous namespace)::Counter"));
        QCOMPARE(made[0].kind, ServiceRegistry::Kind::lazySingleton);
        QCOMPARE(made[1].typeName, QStringLiteral("tst_service_registry::(anonymous namespace)::Slow"));
        QCOMPARE(made[1].kind, ServiceRegistry::Kind::factory);
        QCOMPARE(made[2].kind, ServiceRegistry::Kind::singleton);
        // resolve gives what get gives.
        QCOMPARE(registry.resolve(made[0]), std::shared_ptr<const void>(registry.get<Counter>()));
        // Still 1 after several lookups: building UsesCounter made the Counter, and resolve and
        // get both reuse it.
        QCOMPARE(lazyBuilds, 1);
        QVERIFY(registry.resolve(made[1]) != registry.resolve(made[1]));
        QCOMPARE(registry.resolve(made[2]), std::shared_ptr<const void>(registry.get<UsesCounter>()));
        registry.reset();
        QVERIFY(registry.registrations().empty());
    }

    void duplicateAndMissingKeysAreErrors() {
        ServiceRegistry registry;
        registry.registerFactory<Counter>([](ServiceRegistry&) { return std::make_shared<Counter>(); });
        // Neither registration names an environment, so both apply and the second one clashes. A
        // lookup of an unregistered type reports the same exception class.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.registerFactory<Counter>(
                                                       [](ServiceRegistry&) { return std::make_shared<Counter>(); }));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.get<Slow>());
    }
};

NORVANE_TEST_GUILESS_MAIN(TstServiceRegistry)

}  // namespace tst_service_registry
#include "tst_service_registry.moc"
