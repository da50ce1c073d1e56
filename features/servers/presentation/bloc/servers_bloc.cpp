/*
 * Turns loads and taps into changes of one ServersState, from which both row models are refilled
 * on a transition. A tap becomes an event with a copy of the tapped entity; its handler has the
 * choice saved first, then changes the state, then announces it on the bus. At most one of
 * selectedServer and selectedRule is set, as the code that sets one resets the other. After an
 * await, the bloc must be known to exist and be open before its members are touched.
 */
#include "features/servers/presentation/bloc/servers_bloc.h"

#include "features/servers/domain/usecases/rule_list_use_cases.h"
#include "features/servers/domain/usecases/servers_use_cases.h"
#include "features/servers/presentation/server_rows.h"
#include "features/shared/presentation/bloc/failure_of.h"
#include "core/utils/join_tasks.h"

#include <QPointer>

// Both row models are children of the bloc, so Qt deletes them together with it.
ServersBloc::ServersBloc(std::shared_ptr<LoadServersUseCase> loadServersUseCase,
                         std::shared_ptr<SelectRequestConfigUseCase> selectRequestConfigUseCase,
                         std::shared_ptr<ServersInnerDatasource> serversInnerDatasource,
                         std::shared_ptr<GetServerUseCase> getServerUseCase,
                         std::shared_ptr<GetConfigRequestUseCase> getConfigRequestUseCase,
                         std::shared_ptr<GetRulesUseCase> getRulesUseCase,
                         std::shared_ptr<ChangeRequestConfigUseCase> changeRequestConfigUseCase, QObject* parent)
    : Bloc(ServersState::initial(), parent),
      m_loadServersUseCase(std::move(loadServersUseCase)),
      m_selectRequestConfigUseCase(std::move(selectRequestConfigUseCase)),
      m_serversInnerDatasource(std::move(serversInnerDatasource)),
      m_getServerUseCase(std::move(getServerUseCase)),
      m_getConfigRequestUseCase(std::move(getConfigRequestUseCase)),
      m_getRulesUseCase(std::move(getRulesUseCase)),
      m_changeRequestConfigUseCase(std::move(changeRequestConfigUseCase)),
      m_ruleRows(new ServerRuleRowsModel(this)),
      m_serverRows(new ServerRowsModel(this)) {}

void ServersBloc::updateRows(const ServersState& s) {
    QList<ServerRuleRow> rules;
    rules.reserve(s.rules.size());
    for (const RuleEntity& rule : s.rules) {
        // Rows are matched by rule index, not by the whole entity, so a selected copy with an
        // outdated name still marks its row; a selected rule that is not listed marks none.
        rules.append(serverrows::ruleRow(rule, s.selectedRule && s.selectedRule->index == rule.index));
    }
    m_ruleRows->setRows(std::move(rules));
    QList<ServerRow> servers;
    servers.reserve(s.servers.size());
    for (const RemoteVpnServerEntity& server : s.servers) {
        servers.append(serverrows::serverRow(server, s.selectedServer && s.selectedServer->id == server.id));
    }
    m_serverRows->setRows(std::move(servers));
}

void ServersBloc::onTransition(const ServersState& previous, const ServersState& next) {
    updateRows(next);
    if (previous.isLoading != next.isLoading) emit loadingChanged();
}

void ServersBloc::onLanguageChanged() {
    // Row texts are translated when the rows are built, and a change of language alters no state,
    // so no transition would refresh them.
    updateRows(state());
}

void ServersBloc::selectRuleAt(int row) {
    // updateRows appends one row per rule in state order, so the row number is the position in
    // state().rules. It is not the rule's own index: row 0 may hold rule index 4.
    if (row < 0 || row >= state().rules.size()) return;
    add(ServersEvent::selectRule(state().rules[row]));
}

void ServersBloc::selectServerAt(int row) {
    if (row < 0 || row >= state().servers.size()) return;
    add(ServersEvent::selectServer(state().servers[row]));
}

// The event is held by value in the coroutine frame, so pointers into its variant stay valid and
// the entity can be moved out.
QCoro::Task<void> ServersBloc::onEvent(ServersEvent event) {
    if (std::holds_alternative<ServersEvent::Load>(event.value)) {
        co_await onLoad();
    } else if (auto* server = std::get_if<ServersEvent::SelectServer>(&event.value)) {
        co_await onSelectServer(std::move(server->server));
    } else if (auto* rule = std::get_if<ServersEvent::SelectRule>(&event.value)) {
        co_await onSelectRule(std::move(rule->rule));
    }
}

void ServersBloc::fail(std::exception_ptr error) {
    update([&](ServersState& failed) {
        failed.isLoading = false;
        failed.showMessage = true;
        failed.failure = failureOf(error);
    });
}

QCoro::Task<void> ServersBloc::onLoad() {
    // Becomes null if the bloc is destroyed during the await; the local use case pointers keep
    // those objects alive for the running reads.
    QPointer<ServersBloc> self(this);
    auto loadServers = m_loadServersUseCase;
    auto getServer = m_getServerUseCase;
    auto getRules = m_getRulesUseCase;
    auto getConfig = m_getConfigRequestUseCase;

    update([&](ServersState& loading) { loading.isLoading = true; });

    // The four reads run together; each is awaited to its end.
    std::optional<QList<RemoteVpnServerEntity>> servers;
    // The outer optional tells whether the read delivered a result, the inner one whether a server
    // is stored.
    std::optional<std::optional<RemoteVpnServerEntity>> savedServer;
    std::optional<QList<RuleEntity>> rules;
    std::optional<std::optional<SelectedConfig>> selection;
    std::exception_ptr error;
    auto first = loadServers->call();
    auto second = getServer->call();
    auto third = getRules->call();
    // Passing disconnected makes the use case skip AppUser's configuration and read the stored
    // selection.
    auto fourth = getConfig->call(VpnConnectionType::disconnected);
    auto all = joinTasks(std::move(first), std::move(second), std::move(third), std::move(fourth));
    try {
        auto joined = co_await std::move(all);
        servers = std::move(std::get<0>(joined));
        savedServer = std::move(std::get<1>(joined));
        rules = std::move(std::get<2>(joined));
        selection = std::move(std::get<3>(joined));
    } catch (...) {
        error = std::current_exception();
    }
    // self is tested first because isClosed() must not be called on a destroyed bloc.
    if (!self || isClosed()) co_return;

    // One failed read discards the results of all four; the lists and selection already in the
    // state stay.
    if (error) {
        fail(error);
        co_return;
    }

    update([&](ServersState& loaded) {
        loaded.isLoading = false;
        // Without an error the join delivered all four values, so the outer optionals can be
        // dereferenced.
        loaded.servers = std::move(*servers);
        loaded.rules = std::move(*rules);
        // A saved rule wins over a stored server. Otherwise the mark follows getServer's result,
        // not the server inside the selection, which may be the first-listed fallback.
        const RuleEntity* savedRule = *selection ? asRule(**selection) : nullptr;
        if (savedRule) {
            loaded.selectedRule = *savedRule;
            loaded.selectedServer.reset();
        } else {
            loaded.selectedServer = *savedServer;
            loaded.selectedRule.reset();
        }
    });
}

QCoro::Task<void> ServersBloc::onSelectServer(RemoteVpnServerEntity server) {
    // An empty selectedServer equals no server, so after a rule was chosen, a tap on the former
    // server goes through again.
    if (state().selectedServer == server) co_return;
    // Saving a plain configuration also clears the rule store's selection,
    // so no rule stays selected (the rule is not first saved again, which
    // would select it anew).
    // The arguments are named first: GCC 12 mishandles temporaries inside a
    // co_await expression.
    const ConfigRequestEntity config = ConfigRequestEntity::fromServer(server);
    SelectedConfig selection(config);
    QVariant announced = selectedConfigVariant(config);
    std::function<void(ServersState&)> apply = [server](ServersState& selected) {
        selected.selectedServer = server;
        selected.selectedRule.reset();
    };
    co_await saveSelection(std::move(selection), std::move(announced), std::move(apply));
}

QCoro::Task<void> ServersBloc::onSelectRule(RuleEntity rule) {
    // Whole entities are compared: a rule with the same index but another name is saved again.
    if (state().selectedRule == rule) co_return;
    SelectedConfig selection(rule);
    QVariant announced = selectedConfigVariant(rule);
    std::function<void(ServersState&)> apply = [rule](ServersState& selected) {
        selected.selectedRule = rule;
        selected.selectedServer.reset();
    };
    co_await saveSelection(std::move(selection), std::move(announced), std::move(apply));
}

QCoro::Task<void> ServersBloc::saveSelection(SelectedConfig selection, QVariant announced,
                                             std::function<void(ServersState&)> apply) {
    QPointer<ServersBloc> self(this);
    auto select = m_selectRequestConfigUseCase;
    auto bus = m_serversInnerDatasource;

    update([&](ServersState& loading) { loading.isLoading = true; });

    std::exception_ptr error;
    Result<void> saved;
    try {
        saved = co_await select->call(std::move(selection));
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || isClosed()) co_return;
    // A failure arrives either thrown or inside the Result; both end as one exception pointer, the
    // form fail() takes.
    if (!error && !saved) error = std::make_exception_ptr(saved.error());
    if (error) {
        fail(error);
        co_return;
    }
    // The mark moves only after the save, so a failed save leaves the former choice marked.
    update([&](ServersState& selected) {
        selected.isLoading = false;
        apply(selected);
    });
    // The announcement was built before the save, since selection has been moved away by now;
    // without a bus it is skipped.
    if (bus) bus->add(ServicePlanEvent::changeRequestConfig(std::move(announced)));
}
