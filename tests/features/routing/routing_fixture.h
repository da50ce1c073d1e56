// The rule list's and the rule editor's collaborators as the registry wires
// them, over a real preferences file: the routing and servers repositories
// with the server list and the available routes the test sets, and switches
// that make single storage operations fail.
#pragma once

#include "features/shared/model_printing.h"
#include "core/buses/inner_datasources.h"
#include "core/errors/exception_to_failure_converter.h"
#include "core/errors/exceptions.h"
#include "features/profile/domain/entities/app_user.h"
#include "core/services/logger/console_logger.h"
#include "core/services/storage/preferences_store.h"
#include "features/routing/data/datasources/routing_local_datasource.h"
#include "features/routing/data/datasources/routing_remote_datasource.h"
#include "features/routing/data/repositories/routing_repository_impl.h"
#include "features/routing/domain/usecases/routing_use_cases.h"
#include "features/servers/domain/usecases/rule_list_use_cases.h"
#include "features/routing/presentation/bloc/create_rule_bloc.h"
#include "features/routing/presentation/bloc/routing_bloc.h"
#include "features/servers/data/datasources/servers_local_datasource.h"
#include "features/servers/data/datasources/servers_remote_datasource.h"
#include "features/servers/data/repositories/servers_repository_impl.h"
#include "features/servers/domain/usecases/servers_use_cases.h"
#include "support/coro.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

namespace routingtest {

// The fields are id, country code and the premium flag. Only US is premium in this set; the
// storage test has its own kNl, which is premium, so the two are not interchangeable.
inline const RemoteVpnServerEntity kNl{QStringLiteral("nl-1"), QStringLiteral("NL"), false};
inline const RemoteVpnServerEntity kUs{QStringLiteral("us-1"), QStringLiteral("US"), true};
inline const RemoteVpnServerEntity kDe{QStringLiteral("de-1"), QStringLiteral("DE"), false};

// The one failure that the switches of FlakyRoutingRepository return, so a test can compare a
// reported failure with diskFull().
inline Failure diskFull() {
    return Failure::unknown(QStringLiteral("disk full"));
}

class FakeServersRemote : public ServersRemoteDatasource {
public:
    QList<RemoteVpnServer> servers;
    bool fail = false;
    QCoro::Task<QList<RemoteVpnServer>> list() override {
        // list() is a coroutine, so the exception is kept in the returned task and comes out where
        // the task is awaited, as a failed request would. The flag is read at each call and can be
        // switched between two fetches.
        if (fail) throw ConnectionErrorException();
        co_return QList<RemoteVpnServer>(servers);  // a copy: co_return would move the member
    }
};

class FakeRoutesRemote : public RoutingRemoteDatasource {
public:
    // Filled by RoutingStack::setRoutes; until then the answer is a default response, which is a
    // success and not a failure.
    AvailableRoutesResponse routes;
    bool fail = false;
    QCoro::Task<AvailableRoutesResponse> availableRoutes() override {
        if (fail) throw ConnectionErrorException();
        co_return AvailableRoutesResponse(routes);  // a copy: co_return would move the member
    }
};

// The real repository, with operations that can be made to fail.
class FlakyRoutingRepository : public RoutingRepository {
public:
    // In the initializer the name inside std::move is the parameter, which hides the member of the
    // same name.
    explicit FlakyRoutingRepository(std::shared_ptr<RoutingRepository> inner) : inner(std::move(inner)) {}
    // Public, so a test can reach the real repository behind the switches, for instance to prepare
    // rules while saving is set to fail.
    std::shared_ptr<RoutingRepository> inner;
    // The switches are independent and off at first. Each is tested before the call is forwarded,
    // so a failing operation leaves the stored rules as they were. get(), save() and
    // availableRoutes() have no switch; the last can be made to fail through
    // FakeRoutesRemote::fail.
    bool failGetRules = false, failSaveRule = false, failChangeRule = false, failSelectRule = false,
         failDeleteRule = false;

    QCoro::Task<Result<QList<RuleModel>>> getRules() override {
        if (failGetRules) co_return std::unexpected(diskFull());
        co_return co_await inner->getRules();
    }
    QCoro::Task<AppRoutes> get() override { co_return co_await inner->get(); }
    QCoro::Task<Result<void>> save(QString routeName) override { co_return co_await inner->save(routeName); }
    // The rule is taken by value, so it lives in the coroutine frame for as long as the inner call
    // is awaited, even if the caller's object is gone.
    QCoro::Task<Result<void>> saveRule(RuleEntity rule) override {
        if (failSaveRule) co_return std::unexpected(diskFull());
        co_return co_await inner->saveRule(rule);
    }
    QCoro::Task<Result<void>> changeRule(RuleEntity rule) override {
        if (failChangeRule) co_return std::unexpected(diskFull());
        co_return co_await inner->changeRule(rule);
    }
    QCoro::Task<Result<void>> selectRule(RuleEntity rule) override {
        if (failSelectRule) co_return std::unexpected(diskFull());
        co_return co_await inner->selectRule(rule);
    }
    QCoro::Task<Result<bool>> deleteRule(int index) override {
        if (failDeleteRule) co_return std::unexpected(diskFull());
        co_return co_await inner->deleteRule(index);
    }
    QCoro::Task<Result<AvailableRoutesResponse>> availableRoutes() override {
        co_return co_await inner->availableRoutes();
    }
};

// Everything is made again over the same file by `open`, as at a new start.
struct RoutingStack {
    // Declared first and so destroyed last: the directory with the preferences file is removed
    // after the members that work on it are released.
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> store;
    std::shared_ptr<SharedPreferencesAsync> prefs;
    std::shared_ptr<ExceptionToFailureConverter> converter =
        std::make_shared<ExceptionToFailureConverter>(std::make_shared<ConsoleLogger>(), nullptr);
    // The buses and the two fakes are made once and kept by open(). The subscriptions stay on the
    // same bus, and the server list and routes a test has set still hold after a new start.
    std::shared_ptr<ServersInnerDatasource> serversBus = std::make_shared<ServersInnerDatasource>();
    std::shared_ptr<RoutingInnerDatasource> routingBus = std::make_shared<RoutingInnerDatasource>();
    std::shared_ptr<FakeServersRemote> serversRemote = std::make_shared<FakeServersRemote>();
    std::shared_ptr<FakeRoutesRemote> routesRemote = std::make_shared<FakeRoutesRemote>();
    // Held by its own type so that tests can reach the switches. open() makes a new wrapper, which
    // puts them all back to off.
    std::shared_ptr<FlakyRoutingRepository> routing;
    std::shared_ptr<ServersRepositoryImpl> servers;
    std::shared_ptr<AppUser> appUser;
    QList<ServicePlanEvent> serverEvents;
    QList<RoutingEvent> routingEvents;
    // Declared after the event lists, so the subscriptions are destroyed before the lists their
    // listeners append to.
    BusSubscription serversSubscription;
    BusSubscription routingSubscription;

    // The listeners capture this, so a stack must stay at the address where it was built.
    RoutingStack() {
        open();
        serversSubscription = serversBus->listen([this](const ServicePlanEvent& e) { serverEvents.append(e); });
        routingSubscription = routingBus->listen([this](const RoutingEvent& e) { routingEvents.append(e); });
    }

    // The order matters: each object is handed the ones made before it, and the servers repository
    // needs the new routing and appUser. A bloc made earlier keeps the previous repositories
    // through its shared pointers, so make blocs again after calling this.
    void open() {
        store = std::make_shared<PreferencesStore>(dir.filePath(QStringLiteral("preferences.json")));
        prefs = std::make_shared<SharedPreferencesAsync>(store);
        // The servers repository below gets this wrapper and not the inner repository, so a switch
        // also affects the calls it makes to routing.
        routing = std::make_shared<FlakyRoutingRepository>(std::make_shared<RoutingRepositoryImpl>(
            std::make_shared<RoutingLocalDatasourceImpl>(prefs), converter, routesRemote, serversBus));
        // A new AppUser drops the configuration held in memory, so what appears after open() was
        // read or worked out again.
        appUser = std::make_shared<AppUser>();
        servers = std::make_shared<ServersRepositoryImpl>(
            serversRemote, std::make_shared<ServersLocalDatasourceImpl>(prefs), converter, routing, appUser);
    }

    // Replaces the whole answer of the next fetch. A list the servers repository has already
    // cached is not touched.
    void listServers(const QList<RemoteVpnServerEntity>& list) {
        serversRemote->servers.clear();
        for (const auto& s : list) serversRemote->servers.append(s.toModel());
    }
    void setRoutes(QList<QPair<QString, QStringList>> routes) { routesRemote->routes.routes = std::move(routes); }

    // Every call gives a separate bloc over the current repositories. Blocs from one stack share
    // both buses, so an event sent by one can reach the others.
    std::unique_ptr<RoutingBloc> routingBloc() {
        return std::make_unique<RoutingBloc>(
            std::make_shared<GetRulesUseCase>(routing, servers), std::make_shared<DeleteRuleUseCase>(routing, servers),
            routingBus, std::make_shared<GetConfigRequestUseCase>(servers, appUser), serversBus, routing);
    }
    std::unique_ptr<CreateRuleBloc> createRuleBloc(CreateRuleBloc::RandomIndex random = {}) {
        return std::make_unique<CreateRuleBloc>(
            std::make_shared<GetAvailableRoutesUseCase>(routing), std::make_shared<LoadServersUseCase>(servers),
            std::make_shared<SaveRuleUseCase>(routing), std::make_shared<GetRulesUseCase>(routing, servers), routingBus,
            std::make_shared<ChangeRequestConfigUseCase>(servers, routing), serversBus, appUser, std::move(random));
    }

    // The stored rules, as the rule store holds them.
    QList<RuleModel> storedRules() const {
        // Read straight from the store, past any rules the repository holds in memory. The value
        // is an array of strings, each the JSON text of one rule, which is why an item is taken as
        // a string and then decoded. A missing key gives an empty list.
        QList<RuleModel> out;
        if (auto v = store->value(QStringLiteral("rules"))) {
            for (const auto& item : *v) out.append(RuleModel::decode(QString::fromStdString(item.get<std::string>())));
        }
        return out;
    }
    bool hasStored(const char* key) const { return store->contains(QString::fromLatin1(key)); }

    template <typename T>
    T run(QCoro::Task<T> task) {
        // Tasks without a result go to the plain overload below, which is preferred over this
        // template.
        return testsupport::run(std::move(task));
    }
    void run(QCoro::Task<void> task) { testsupport::run(std::move(task)); }
};

// "DE>US FR>direct_out": a geo map in its order.
inline QString geoText(const GeoMap& geo) {
    // The text follows the map's order, so comparing two texts compares the order of the entries
    // too. An empty map gives an empty string.
    QStringList parts;
    for (const auto& [key, value] : geo.entries()) parts.append(key + QLatin1Char('>') + value);
    return parts.join(QLatin1Char(' '));
}
// Reads what geoText writes: "DE>US FR>direct_out" sets DE to US, then FR to direct_out. Each part
// must contain a '>', because kv.at(1) is read without a check. Empty parts are skipped, so an
// empty text gives an empty map instead of one part without a value.
inline GeoMap geoOf(const QString& text) {
    GeoMap geo;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList kv = part.split(QLatin1Char('>'));
        geo.set(kv.at(0), kv.at(1));
    }
    return geo;
}

// ruleOf(3, kNl, "DE>US") is an unselected inclusive rule named "rule 3" with no DNS servers. The
// name follows from the index, so a test can predict it.
inline RuleEntity ruleOf(int index, const RemoteVpnServerEntity& server, const QString& geo, bool selected = false,
                         RoutingMode mode = RoutingMode::inclusive) {
    return RuleEntity(ConfigRequestEntity{server, RoutingEntity{mode, geoOf(geo)}, {}}, index,
                      QStringLiteral("rule %1").arg(index), selected);
}

// Handles the events added so far whose handlers do not wait.
inline void settle() {
    // Delivers the events already posted without running an event loop. Timers and sockets are not
    // served, so a handler that waits for one needs a real wait in the test.
    QCoreApplication::sendPostedEvents();
}

}  // namespace routingtest
