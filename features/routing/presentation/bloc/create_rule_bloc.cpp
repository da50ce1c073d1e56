/*
 * Runs the rule editor: onEvent sends events to handlers, the handlers produce a new state, and
 * onTransition refreshes the row models and emits a signal for each group of values that differs.
 * The config in the state is either a plain one, for a new rule, or a RuleEntity being edited; the
 * routing handlers keep that kind, because onEditRule works only on a rule. Most routing changes
 * go through putRouting, which keeps selectedDirections in line with the config. Loading, saving
 * and editing suspend, so they check that the bloc still exists before touching it again.
 */
#include "features/routing/presentation/bloc/create_rule_bloc.h"

#include "features/profile/domain/entities/app_user.h"
#include "core/utils/find_missing_number.h"
#include "features/routing/domain/usecases/routing_use_cases.h"
#include "features/servers/domain/usecases/rule_list_use_cases.h"
#include "features/servers/domain/usecases/servers_use_cases.h"

#include <QPointer>
#include <QRandomGenerator>

#include <tuple>

CreateRuleBloc::CreateRuleBloc(std::shared_ptr<GetAvailableRoutesUseCase> getAvailableRoutesUseCase,
                               std::shared_ptr<LoadServersUseCase> loadServersUseCase,
                               std::shared_ptr<SaveRuleUseCase> saveRuleUseCase,
                               std::shared_ptr<GetRulesUseCase> getRulesUseCase,
                               std::shared_ptr<RoutingInnerDatasource> routingInnerDatasource,
                               std::shared_ptr<ChangeRequestConfigUseCase> changeRequestConfigUseCase,
                               std::shared_ptr<ServersInnerDatasource> serversInnerDatasource,
                               std::shared_ptr<AppUser> appUser, RandomIndex randomIndex, QObject* parent)
    : Bloc(CreateRuleState::initial(), parent),
      m_getAvailableRoutesUseCase(std::move(getAvailableRoutesUseCase)),
      m_loadServersUseCase(std::move(loadServersUseCase)),
      m_saveRuleUseCase(std::move(saveRuleUseCase)),
      m_getRulesUseCase(std::move(getRulesUseCase)),
      m_routingInnerDatasource(std::move(routingInnerDatasource)),
      m_changeRequestConfigUseCase(std::move(changeRequestConfigUseCase)),
      m_serversInnerDatasource(std::move(serversInnerDatasource)),
      m_appUser(std::move(appUser)),
      m_randomIndex(std::move(randomIndex)) {
    // An empty function is replaced by Qt's global generator. bounded(count) gives 0 to count - 1
    // and needs a positive count, which onExcludeAll ensures by returning early when there are no
    // servers.
    if (!m_randomIndex) {
        m_randomIndex = [](int count) { return static_cast<int>(QRandomGenerator::global()->bounded(count)); };
    }
}

// ---- what the screen reads

namespace {

// Returns a reference into the given state, so it must not be used after that state is replaced.
// The static empty value gives the reference something lasting to point at when there is no
// config.
const std::optional<RoutingEntity>& routingOf(const CreateRuleState& s) {
    static const std::optional<RoutingEntity> none;
    return s.configEntity ? configOf(*s.configEntity).routing : none;
}

QString serverIdIn(const CreateRuleState& s) {
    return s.configEntity ? configOf(*s.configEntity).server.id : QString();
}

QString serverCountryIn(const CreateRuleState& s) {
    return s.configEntity ? configOf(*s.configEntity).server.countryCode : QString();
}

// Exclusive mode is what onExcludeAll sets; a config without routing does not count as marked.
bool excludeAllMarkedIn(const CreateRuleState& s) {
    const auto& routing = routingOf(s);
    return routing && routing->mode == RoutingMode::exclusive;
}

QStringList bypassesIn(const CreateRuleState& s) {
    const auto& routing = routingOf(s);
    return routing ? routing->bypasses() : QStringList();
}

bool showBypassSectionIn(const CreateRuleState& s) {
    return s.configEntity.has_value() && !excludeAllMarkedIn(s);
}

// Compares counts only: with 2 of 3 countries bypassed this is true even while the empty field is
// open, whereas canAddBypassIn is then false. With no routes loaded both counts are 0 and both
// answers are false.
bool showAddBypassIn(const CreateRuleState& s) {
    return bypassesIn(s).size() != s.allBypases().size();
}

bool canAddBypassIn(const CreateRuleState& s) {
    return bypassesIn(s).size() < s.allBypases().size() && !s.withBypassField;
}

// A missing routing counts as no directions, so the first pair can be added as soon as there is a
// source country and no empty pair is open.
bool canAddDirectionsIn(const CreateRuleState& s) {
    const auto& routing = routingOf(s);
    const qsizetype count = routing ? routing->directions().size() : 0;
    return count < s.directionsFrom().size() && !s.withDirectionsFields;
}

// The values behind each notification, to tell whether a group changed.
auto ruleGroup(const CreateRuleState& s) {
    // The tuple holds copies, so comparing two of them compares contents. A value that the screen
    // reads through a signal must be in that signal's group, or its change goes unnoticed.
    return std::tuple(s.isEditing, s.ruleName, s.navigateToRuleList);
}

// Of the server only the id and country take part; a change in its other fields alone emits no
// selectionChanged.
auto selectionGroup(const CreateRuleState& s) {
    return std::tuple(s.configEntity.has_value(), serverIdIn(s), serverCountryIn(s), excludeAllMarkedIn(s));
}

auto bypassGroup(const CreateRuleState& s) {
    return std::tuple(showBypassSectionIn(s), bypassesIn(s), s.withBypassField, s.availableBypases(),
                      showAddBypassIn(s), canAddBypassIn(s));
}

auto directionGroup(const CreateRuleState& s) {
    return std::tuple(s.withDirectionsFields, s.availableDirections(), s.directionsTo(), canAddDirectionsIn(s));
}

}  // namespace

// This and the getters below use the same helpers as the groups above, so a signal and the value
// read after it follow one rule.
QString CreateRuleBloc::serverId() const {
    return serverIdIn(state());
}

QString CreateRuleBloc::serverCountry() const {
    return serverCountryIn(state());
}

bool CreateRuleBloc::excludeAllMarked() const {
    return excludeAllMarkedIn(state());
}

bool CreateRuleBloc::showBypassSection() const {
    return showBypassSectionIn(state());
}

QStringList CreateRuleBloc::bypasses() const {
    return bypassesIn(state());
}

bool CreateRuleBloc::showAddBypass() const {
    return showAddBypassIn(state());
}

bool CreateRuleBloc::canAddBypass() const {
    return canAddBypassIn(state());
}

bool CreateRuleBloc::canAddDirections() const {
    return canAddDirectionsIn(state());
}

// Without selectedDirections there are no rows. Each row also carries the sources and targets it
// may switch to, computed from the whole state.
QList<DirectionRow> CreateRuleBloc::directionRowsOf(const CreateRuleState& state) {
    QList<DirectionRow> rows;
    if (!state.selectedDirections) return rows;
    for (const auto& [from, to] : state.selectedDirections->entries())
        rows.append(DirectionRow{from, to, state.rowSources(from), state.rowTargets(from, to)});
    return rows;
}

// Turns an id from the screen into an event with the full server; an id that is not in the loaded
// list adds no event.
void CreateRuleBloc::selectServer(const QString& id) {
    for (const RemoteVpnServerEntity& server : state().servers) {
        if (server.id == id) {
            add(CreateRuleEvent::selectServer(server));
            return;
        }
    }
}

void CreateRuleBloc::onTransition(const CreateRuleState& previous, const CreateRuleState& next) {
    // The row models are updated before the signals below, so a listener that reads them finds the
    // new rows.
    if (previous.servers != next.servers) m_servers.setRows(next.servers);
    // Rebuilt on every transition: the choices in a row come from the state as a whole, so
    // comparing selectedDirections alone could miss a change.
    m_directions.setRows(directionRowsOf(next));
    if (previous.isLoading != next.isLoading) emit loadingChanged();
    if (previous.showInfoCard != next.showInfoCard) emit infoCardChanged();
    if (ruleGroup(previous) != ruleGroup(next)) emit ruleChanged();
    if (selectionGroup(previous) != selectionGroup(next)) emit selectionChanged();
    if (bypassGroup(previous) != bypassGroup(next)) emit bypassesChanged();
    if (directionGroup(previous) != directionGroup(next)) emit directionsChanged();
    // Only the step from false to true asks for the list; later states with the flag still set do
    // not ask again.
    if (previous.navigateToRuleList != next.navigateToRuleList && next.navigateToRuleList) emit ruleListRequested();
}

// ---- handlers

QCoro::Task<void> CreateRuleBloc::onEvent(CreateRuleEvent event) {
    using E = CreateRuleEvent;
    // The event is a by-value parameter and lives in the coroutine frame, so pointers into its
    // variant stay valid across the co_await calls below.
    auto& v = event.value;
    if (std::holds_alternative<E::HideInfoCard>(v)) {
        update([&](CreateRuleState& next) { next.showInfoCard = false; });
    } else if (auto* init = std::get_if<E::Init>(&v)) {
        co_await onInit(std::move(init->rule));
    } else if (const auto* e = std::get_if<E::SelectServer>(&v)) {
        onSelectServer(e->server);
    } else if (std::holds_alternative<E::ExcludeAll>(v)) {
        onExcludeAll();
    } else if (const auto* e = std::get_if<E::SelectBypass>(&v)) {
        onSelectBypass(e->countryCode);
    } else if (std::holds_alternative<E::AddBypassField>(v)) {
        onAddBypassField();
    } else if (std::holds_alternative<E::SaveRule>(v)) {
        co_await onSaveRule();
    } else if (const auto* e = std::get_if<E::SelectDirectionFrom>(&v)) {
        onSelectDirectionFrom(e->countryCode);
    } else if (const auto* e = std::get_if<E::SelectDirectionTo>(&v)) {
        onSelectDirectionTo(e->countryCode);
    } else if (std::holds_alternative<E::AddDirectionsFields>(v)) {
        onAddDirectionsFields();
    } else if (std::holds_alternative<E::EditRule>(v)) {
        co_await onEditRule();
    } else if (const auto* e = std::get_if<E::DeleteBypass>(&v)) {
        onDeleteBypass(e->countryCode);
    } else if (const auto* e = std::get_if<E::DeleteDirection>(&v)) {
        onDeleteDirection(e->countryCodeFrom, e->countryCodeTo);
    } else if (const auto* e = std::get_if<E::ChangeName>(&v)) {
        onChangeNameEvent(e->name);
    } else if (const auto* e = std::get_if<E::ChangeSelectedDirectionsKey>(&v)) {
        onChangeSelectedDirectionsKey(e->oldCountry, e->newCountry);
    } else if (const auto* e = std::get_if<E::ChangeSelectedDirectionsValue>(&v)) {
        onChangeSelectedDirectionsValue(e->source, e->newCountry);
    }
}

QCoro::Task<void> CreateRuleBloc::onInit(std::optional<RuleEntity> rule) {
    // The bloc can be destroyed while the requests run; the pointer then turns null, and no member
    // may be touched.
    QPointer<CreateRuleBloc> self(this);
    update([&](CreateRuleState& loading) { loading.isLoading = true; });
    auto loadServers = m_loadServersUseCase;
    auto availableRoutes = m_getAvailableRoutesUseCase;
    QList<RemoteVpnServerEntity> servers;
    AvailableRoutesResponse routes;
    bool loaded = false;
    try {
        // Both calls start before the first co_await, as QCoro tasks run eagerly, so the two
        // requests overlap instead of following one another. If either raises, neither result is
        // used.
        auto serversTask = loadServers->call();
        auto routesTask = availableRoutes->call();
        servers = co_await std::move(serversTask);
        routes = co_await std::move(routesTask);
        loaded = true;
    } catch (...) {
        // The editor behaves as for a new rule, with no servers and routes.
    }
    // The null check must come first, since isClosed itself needs a living object.
    if (!self || isClosed()) co_return;
    // Taken after the waiting, so changes made to the state meanwhile are kept.
    CreateRuleState next = state();
    next.isLoading = false;
    // On failure the given rule is not applied either: isEditing, the name and the config stay as
    // they were.
    if (!loaded) {
        next.servers.clear();
        next.routes.clear();
        emitState(std::move(next));
        co_return;
    }
    next.servers = std::move(servers);
    next.routes = std::move(routes.routes);
    next.isEditing = rule.has_value();
    next.ruleName = rule ? rule->name.value_or(QString()) : QString();
    // A rule without routing gives no map at all, while one whose routing has no directions gives
    // an empty map.
    next.selectedDirections = rule && rule->routing ? std::optional<GeoMap>(rule->routing->directions()) : std::nullopt;
    // The whole rule is stored as the config, so asRule finds it again when the edit is saved.
    next.configEntity = rule ? std::optional<SelectedConfig>(*rule) : std::nullopt;
    emitState(std::move(next));
}

void CreateRuleBloc::onSelectServer(const RemoteVpnServerEntity& server) {
    update([&](CreateRuleState& next) {
        // Copies from the current config when there is one, so the routing can differ from before;
        // the directions are therefore read again from the result.
        next.configEntity = copyOrCreateFromServer(state().configEntity, server);
        const auto& routing = configOf(*next.configEntity).routing;
        next.selectedDirections = routing ? std::optional<GeoMap>(routing->directions()) : std::nullopt;
    });
}

void CreateRuleBloc::onExcludeAll() {
    const CreateRuleState& s = state();
    if (s.servers.isEmpty()) return;
    // The clamp keeps an injected function within the list: with 4 servers, 7 becomes 3 and -1
    // becomes 0.
    const int picked =
        std::clamp(m_randomIndex(static_cast<int>(s.servers.size())), 0, static_cast<int>(s.servers.size()) - 1);
    const RemoteVpnServerEntity server = s.servers.at(picked);
    // The map is empty, so choosing this drops the bypasses and directions set before.
    const RoutingEntity routing{RoutingMode::exclusive, GeoMap{}};
    CreateRuleState next = s;
    // An edited rule must stay a RuleEntity here, otherwise onEditRule would find no rule and do
    // nothing.
    const RuleEntity* rule = s.configEntity ? asRule(*s.configEntity) : nullptr;
    if (rule) {
        next.configEntity = rule->copyWith({.server = server, .routing = routing});
    } else {
        next.configEntity = ConfigRequestEntity{server, routing, {}};
    }
    next.selectedDirections = GeoMap{};
    emitState(std::move(next));
}

// Puts the routing into the current config and emits the result; next brings the caller's other
// changes. The state must have a config, as it is dereferenced unchecked: callers test for it, or
// hold a routing, which exists only inside a config.
void CreateRuleBloc::putRouting(const RoutingEntity& routing, CreateRuleState next) {
    const SelectedConfig& current = *state().configEntity;
    if (const RuleEntity* rule = asRule(current)) {
        next.configEntity = rule->copyWith({.routing = routing});
    } else {
        const ConfigRequestEntity& config = configOf(current);
        next.configEntity = ConfigRequestEntity{config.server, routing, config.dns};
    }
    // The rows are built from this copy, so it must change together with the config's routing.
    next.selectedDirections = routing.directions();
    emitState(std::move(next));
}

void CreateRuleBloc::onSelectBypass(const QString& countryCode) {
    const auto& routing = routingOf(state());
    if (!state().configEntity) return;
    const QString code = countryCode.toUpper();
    // The new routing is complete before putRouting replaces the state that the reference points
    // into. With no routing yet, "de" gives an inclusive routing with the single entry DE to
    // kDirectOut.
    const RoutingEntity r = routing ? routing->copyWith({.bypass = code})
                                    : RoutingEntity{RoutingMode::inclusive, GeoMap{{code, kDirectOut}}};
    CreateRuleState next = state();
    next.withBypassField = false;
    putRouting(r, std::move(next));
}

void CreateRuleBloc::onAddBypassField() {
    // The same bound as in canAddBypassIn: with 3 of 3 countries bypassed there is nothing left to
    // offer, and the event is ignored.
    if (bypasses().size() >= state().allBypases().size()) return;
    update([&](CreateRuleState& next) { next.withBypassField = true; });
}

void CreateRuleBloc::onDeleteBypass(const QString& countryCode) {
    if (!state().configEntity) return;
    const auto& routing = routingOf(state());
    // A config without routing receives an empty inclusive one instead of staying without.
    const RoutingEntity r =
        routing ? routing->copyWith({.excludeVpnTrafficEntity = ExcludeVpnTrafficEntity{false, countryCode}})
                : RoutingEntity{RoutingMode::inclusive, GeoMap{}};
    putRouting(r, state());
}

void CreateRuleBloc::onSelectDirectionFrom(const QString& countryCode) {
    // Half of a new pair; the config does not change until a target is picked.
    update([&](CreateRuleState& next) { next.directionFrom = countryCode; });
}

void CreateRuleBloc::onSelectDirectionTo(const QString& countryCode) {
    const CreateRuleState& s = state();
    // A target without a chosen source is ignored, as there is no pair to add.
    if (!s.configEntity || !s.directionFrom || s.directionFrom->isEmpty()) return;
    const auto& routing = routingOf(s);
    // With no routing yet, source "de" and target "NL" give an inclusive routing with the single
    // entry DE to NL.
    const RoutingEntity r =
        routing ? routing->copyWith({.direction = std::pair(*s.directionFrom, countryCode)})
                : RoutingEntity{RoutingMode::inclusive, GeoMap{{s.directionFrom->toUpper(), countryCode}}};
    CreateRuleState next = s;
    next.withDirectionsFields = false;
    // The empty pair starts afresh: a target picked next must not retarget
    // the direction just added.
    next.directionFrom = std::nullopt;
    putRouting(r, std::move(next));
}

void CreateRuleBloc::onAddDirectionsFields() {
    const auto& routing = routingOf(state());
    const qsizetype count = routing ? routing->directions().size() : 0;
    // Each source country serves one direction, so with 2 directions for 2 sources no empty pair
    // is opened.
    if (count >= state().directionsFrom().size()) return;
    update([&](CreateRuleState& next) { next.withDirectionsFields = true; });
}

void CreateRuleBloc::onDeleteDirection(const QString& from, const QString& to) {
    if (!state().configEntity) return;
    const auto& routing = routingOf(state());
    if (!routing) {
        putRouting(RoutingEntity{RoutingMode::inclusive, GeoMap{}}, state());
        return;
    }
    GeoMap geo;
    for (const auto& [key, value] : routing->geo.entries()) {
        // Key and value must both match: with DE to NL stored, deleting DE to SE removes nothing.
        // Bypasses live in the same map and are carried over.
        if (key == from && value == to) continue;
        geo.set(key, value);
    }
    putRouting(routing->copyWith({.geo = geo}), state());
}

void CreateRuleBloc::onChangeNameEvent(const QString& name) {
    update([&](CreateRuleState& next) {
        if (next.configEntity) {
            // The name is written to the rule and to ruleName; a plain config has no place for it,
            // so a new rule takes its name from ruleName when saved.
            if (const RuleEntity* rule = asRule(*next.configEntity)) next.configEntity = rule->copyWith({.name = name});
        }
        next.ruleName = name;
    });
}

void CreateRuleBloc::onChangeSelectedDirectionsKey(const QString& oldCountry, const QString& newCountry) {
    const auto& routing = routingOf(state());
    if (!routing) return;
    GeoMap geo;
    // Copies the entries in order, replacing only the key: DE to NL, changed from DE to FR,
    // becomes FR to NL.
    for (const auto& [key, value] : routing->geo.entries()) geo.set(key == oldCountry ? newCountry : key, value);
    putRouting(routing->copyWith({.geo = geo}), state());
}

void CreateRuleBloc::onChangeSelectedDirectionsValue(const QString& source, const QString& newCountry) {
    const auto& routing = routingOf(state());
    if (!routing) return;
    const std::optional<QString> target = routing->geo.value(source);
    // Unknown sources are ignored, and so are bypasses, which would otherwise turn into
    // directions. DE to NL with new country SE becomes DE to SE.
    if (!target || *target == kDirectOut) return;
    GeoMap geo = routing->geo;
    geo.set(source, newCountry);
    putRouting(routing->copyWith({.geo = geo}), state());
}

QCoro::Task<void> CreateRuleBloc::onSaveRule() {
    QPointer<CreateRuleBloc> self(this);
    if (!state().configEntity) co_return;
    // A copy, because the state may be replaced while the calls below are waiting.
    const ConfigRequestEntity config = configOf(*state().configEntity);
    std::optional<RemoteVpnServerEntity> server;
    for (const RemoteVpnServerEntity& listed : state().servers) {
        if (listed.id == config.server.id) {
            server = listed;
            break;
        }
    }
    // The chosen server must still be in the loaded list, whose entry is the one saved. The test
    // comes before isLoading is set, so returning here leaves no loading flag behind.
    if (!server) co_return;
    update([&](CreateRuleState& loading) { loading.isLoading = true; });

    auto getRules = m_getRulesUseCase;
    auto saveRule = m_saveRuleUseCase;
    const QList<int> indices = co_await getRules->storedIndices();
    if (!self || isClosed()) co_return;
    // The index is worked out from those in storage, and the name is read only now, so one changed
    // during the wait is the one saved.
    const RuleEntity rule =
        RuleEntity::fromConfigRequestEntity(config, findMissingNumber(indices), state().ruleName, *server);
    const Result<void> saved = co_await saveRule->call(rule);
    if (!self || isClosed()) co_return;
    if (saved) {
        succeed();
    } else {
        fail(saved.error());
    }
}

QCoro::Task<void> CreateRuleBloc::onEditRule() {
    QPointer<CreateRuleBloc> self(this);
    const RuleEntity* current = state().configEntity ? asRule(*state().configEntity) : nullptr;
    if (!current) co_return;
    // Copied before update, which replaces the state that current points into.
    const RuleEntity edited = current->copyWith({.name = state().ruleName});
    update([&](CreateRuleState& loading) { loading.isLoading = true; });

    // The end of this handler runs even when the bloc is gone, so everything it needs is held in
    // locals.
    auto change = m_changeRequestConfigUseCase;
    auto appUser = m_appUser;
    auto serversBus = m_serversInnerDatasource;
    const Result<void> changed = co_await change->call(edited);
    // Guards only the editor's own state; the bus event below does not depend on the bloc.
    if (self && !isClosed()) {
        if (changed) {
            succeed();
        } else {
            fail(changed.error());
        }
    }
    // The main screen follows the edit when the edited rule is the current one.
    if (appUser && appUser->configRequestEntity) {
        const RuleEntity* currentRule = asRule(*appUser->configRequestEntity);
        // Rules are matched by index, as name and routing may just have changed. A plain current
        // config gives no rule and no event.
        if (currentRule && currentRule->index == edited.index) {
            serversBus->add(ServicePlanEvent::changeRequestConfig(selectedConfigVariant(edited)));
        }
    }
}

void CreateRuleBloc::succeed() {
    m_routingInnerDatasource->add(RoutingEvent::init());
    // Empties the editor but keeps the servers and routes. Setting navigateToRuleList makes
    // onTransition emit ruleListRequested.
    update([&](CreateRuleState& next) {
        next.isLoading = false;
        next.navigateToRuleList = true;
        next.ruleName.clear();
        next.withBypassField = true;
        next.configEntity = std::nullopt;
        next.selectedDirections = std::nullopt;
    });
}

void CreateRuleBloc::fail(const Failure& failure) {
    // The config, name and directions stay, so the user can try again without entering them anew.
    update([&](CreateRuleState& next) {
        next.isLoading = false;
        next.failure = failure;
    });
}
