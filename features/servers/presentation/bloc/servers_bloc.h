// The server list screen's state holder: the user's rules and the servers,
// the current choice marked; a tap saves the new choice as the current
// selection and announces it to the main screen on the servers bus.
#pragma once

#include "core/buses/inner_datasources.h"
#include "core/errors/failure.h"
#include "features/shared/domain/entities/rule_entity.h"
#include "features/shared/domain/entities/config_request_entity.h"
#include "features/shared/domain/entities/selected_config.h"
#include "features/servers/presentation/server_rows.h"
#include "features/shared/presentation/bloc/bloc.h"
#include "features/shared/presentation/injector.h"

#include <QQmlEngine>
#include <QList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class ChangeRequestConfigUseCase;
class GetConfigRequestUseCase;
class GetRulesUseCase;
class GetServerUseCase;
class LoadServersUseCase;
class SelectRequestConfigUseCase;

struct ServersEvent {
    struct Load {
        bool operator==(const Load&) const = default;
    };
    struct SelectServer {
        RemoteVpnServerEntity server;
        bool operator==(const SelectServer&) const = default;
    };
    struct SelectRule {
        RuleEntity rule;
        bool operator==(const SelectRule&) const = default;
    };
    std::variant<Load, SelectServer, SelectRule> value;

    static ServersEvent load() { return {Load{}}; }
    static ServersEvent selectServer(RemoteVpnServerEntity server) { return {SelectServer{std::move(server)}}; }
    static ServersEvent selectRule(RuleEntity rule) { return {SelectRule{std::move(rule)}}; }
    bool operator==(const ServersEvent&) const = default;
};

struct ServersState {
    bool isLoading = false;
    bool showMessage = false;
    QList<RemoteVpnServerEntity> servers;
    QList<RuleEntity> rules;
    std::optional<RemoteVpnServerEntity> selectedServer;
    std::optional<RuleEntity> selectedRule;
    std::optional<Failure> failure;

    static ServersState initial() { return {}; }
    bool operator==(const ServersState&) const = default;
};

class ServersBloc : public Bloc<ServersEvent, ServersState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from ServersInjector")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    // The rows follow the state and the language in place (see
    // RowListModelBase): a new selection changes the `selected` role of the
    // rows it leaves and reaches, a change of language the text roles.
    Q_PROPERTY(ServerRuleRowsModel* ruleRows READ ruleRows CONSTANT)
    Q_PROPERTY(ServerRowsModel* serverRows READ serverRows CONSTANT)

public:
    ServersBloc(std::shared_ptr<LoadServersUseCase> loadServersUseCase,
                std::shared_ptr<SelectRequestConfigUseCase> selectRequestConfigUseCase,
                std::shared_ptr<ServersInnerDatasource> serversInnerDatasource,
                std::shared_ptr<GetServerUseCase> getServerUseCase,
                std::shared_ptr<GetConfigRequestUseCase> getConfigRequestUseCase,
                std::shared_ptr<GetRulesUseCase> getRulesUseCase,
                std::shared_ptr<ChangeRequestConfigUseCase> changeRequestConfigUseCase, QObject* parent = nullptr);

    bool isLoading() const { return state().isLoading; }
    ServerRuleRowsModel* ruleRows() const { return m_ruleRows; }
    ServerRowsModel* serverRows() const { return m_serverRows; }

    // Taps on the rows (by their position in the lists).
    Q_INVOKABLE void selectRuleAt(int row);
    Q_INVOKABLE void selectServerAt(int row);

signals:
    void loadingChanged();

protected:
    QCoro::Task<void> onEvent(ServersEvent event) override;
    void onTransition(const ServersState& previous, const ServersState& next) override;
    void onLanguageChanged() override;

private:
    // The rows of `s` in the current language.
    void updateRows(const ServersState& s);
    QCoro::Task<void> onLoad();
    QCoro::Task<void> onSelectServer(RemoteVpnServerEntity server);
    QCoro::Task<void> onSelectRule(RuleEntity rule);
    // Saves a server's or a rule's selection, then applies it to the state and
    // announces it to the main screen; a failed save only shows its failure.
    QCoro::Task<void> saveSelection(SelectedConfig selection, QVariant announced,
                                    std::function<void(ServersState&)> apply);
    void fail(std::exception_ptr error);

    std::shared_ptr<LoadServersUseCase> m_loadServersUseCase;
    std::shared_ptr<SelectRequestConfigUseCase> m_selectRequestConfigUseCase;
    std::shared_ptr<ServersInnerDatasource> m_serversInnerDatasource;
    std::shared_ptr<GetServerUseCase> m_getServerUseCase;
    std::shared_ptr<GetConfigRequestUseCase> m_getConfigRequestUseCase;
    std::shared_ptr<GetRulesUseCase> m_getRulesUseCase;
    std::shared_ptr<ChangeRequestConfigUseCase> m_changeRequestConfigUseCase;
    ServerRuleRowsModel* m_ruleRows;
    ServerRowsModel* m_serverRows;
};

// The page of route "servers": a new state holder, loaded at once.
class ServersInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ServersBloc* bloc READ bloc NOTIFY blocChanged)

public:
    ServersBloc* bloc() const { return blocAs<ServersBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override {
        return takeFromRegistry<ServersBloc>([](ServersBloc& b) { b.add(ServersEvent::load()); });
    }
};
