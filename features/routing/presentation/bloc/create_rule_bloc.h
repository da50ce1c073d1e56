// The state holder of the rule editor: loads the servers and the available
// routes, keeps the configuration being edited (a plain configuration for a
// new rule, the rule itself when one is edited), offers the choices derived
// from the routes, and stores the rule: a new one through SaveRuleUseCase, an
// edited one through ChangeRequestConfigUseCase. After a successful save or
// edit it asks the rule list to reload and the screen to go to it.
#pragma once

#include "core/buses/inner_datasources.h"
#include "features/routing/presentation/bloc/create_rule_event.h"
#include "features/routing/presentation/bloc/create_rule_models.h"
#include "features/routing/presentation/bloc/create_rule_state.h"
#include "features/shared/presentation/bloc/bloc.h"

#include <QQmlEngine>
#include <QStringList>

#include <functional>
#include <memory>

class AppUser;
class ChangeRequestConfigUseCase;
class GetAvailableRoutesUseCase;
class GetRulesUseCase;
class LoadServersUseCase;
class SaveRuleUseCase;

class CreateRuleBloc : public Bloc<CreateRuleEvent, CreateRuleState> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from CreateRuleInjector")
    // Each group of properties has its own notification, sent only when a
    // value of the group changes.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool showInfoCard READ showInfoCard NOTIFY infoCardChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY ruleChanged)
    Q_PROPERTY(QString ruleName READ ruleName NOTIFY ruleChanged)
    Q_PROPERTY(bool navigateToRuleList READ navigateToRuleList NOTIFY ruleChanged)
    // The servers in list order; rows stay while the list does.
    Q_PROPERTY(RuleServersModel* servers READ servers CONSTANT)
    // The main server's id and country ("" without a configuration).
    Q_PROPERTY(bool hasConfig READ hasConfig NOTIFY selectionChanged)
    Q_PROPERTY(QString serverId READ serverId NOTIFY selectionChanged)
    Q_PROPERTY(QString serverCountry READ serverCountry NOTIFY selectionChanged)
    // The routing excludes everything.
    Q_PROPERTY(bool excludeAllMarked READ excludeAllMarked NOTIFY selectionChanged)
    Q_PROPERTY(bool showBypassSection READ showBypassSection NOTIFY bypassesChanged)
    Q_PROPERTY(QStringList bypasses READ bypasses NOTIFY bypassesChanged)
    Q_PROPERTY(bool withBypassField READ withBypassField NOTIFY bypassesChanged)
    Q_PROPERTY(QStringList availableBypases READ availableBypases NOTIFY bypassesChanged)
    Q_PROPERTY(bool showAddBypass READ showAddBypass NOTIFY bypassesChanged)
    Q_PROPERTY(bool canAddBypass READ canAddBypass NOTIFY bypassesChanged)
    // The chosen directions in geo order, each with the row's own choices
    // (rowSources, rowTargets); a row is keyed by its source.
    Q_PROPERTY(RuleDirectionsModel* directions READ directions CONSTANT)
    Q_PROPERTY(bool withDirectionsFields READ withDirectionsFields NOTIFY directionsChanged)
    Q_PROPERTY(QStringList availableDirections READ availableDirections NOTIFY directionsChanged)
    Q_PROPERTY(QStringList directionsTo READ directionsTo NOTIFY directionsChanged)
    Q_PROPERTY(bool canAddDirections READ canAddDirections NOTIFY directionsChanged)

public:
    // A uniform random index from 0 to count - 1.
    using RandomIndex = std::function<int(int count)>;

    CreateRuleBloc(std::shared_ptr<GetAvailableRoutesUseCase> getAvailableRoutesUseCase,
                   std::shared_ptr<LoadServersUseCase> loadServersUseCase,
                   std::shared_ptr<SaveRuleUseCase> saveRuleUseCase, std::shared_ptr<GetRulesUseCase> getRulesUseCase,
                   std::shared_ptr<RoutingInnerDatasource> routingInnerDatasource,
                   std::shared_ptr<ChangeRequestConfigUseCase> changeRequestConfigUseCase,
                   std::shared_ptr<ServersInnerDatasource> serversInnerDatasource, std::shared_ptr<AppUser> appUser,
                   RandomIndex randomIndex = {}, QObject* parent = nullptr);

    bool isLoading() const { return state().isLoading; }
    bool showInfoCard() const { return state().showInfoCard; }
    bool isEditing() const { return state().isEditing; }
    QString ruleName() const { return state().ruleName; }
    bool navigateToRuleList() const { return state().navigateToRuleList; }
    bool hasConfig() const { return state().configEntity.has_value(); }
    RuleServersModel* servers() { return &m_servers; }
    QString serverId() const;
    QString serverCountry() const;
    bool excludeAllMarked() const;
    bool showBypassSection() const;
    QStringList bypasses() const;
    bool withBypassField() const { return state().withBypassField; }
    QStringList availableBypases() const { return state().availableBypases(); }
    bool showAddBypass() const;
    bool canAddBypass() const;
    RuleDirectionsModel* directions() { return &m_directions; }
    bool withDirectionsFields() const { return state().withDirectionsFields; }
    QStringList availableDirections() const { return state().availableDirections(); }
    QStringList directionsTo() const { return state().directionsTo(); }
    bool canAddDirections() const;

    // A direction row's choices (see CreateRuleState).
    Q_INVOKABLE QStringList rowSources(const QString& source) const { return state().rowSources(source); }
    Q_INVOKABLE QStringList rowTargets(const QString& source, const QString& target) const {
        return state().rowTargets(source, target);
    }

    // The screen's senders.
    Q_INVOKABLE void closeInfoCard() { add(CreateRuleEvent::hideInfoCard()); }
    Q_INVOKABLE void onChangeName(const QString& text) { add(CreateRuleEvent::changeName(text)); }
    // The listed server with that id.
    Q_INVOKABLE void selectServer(const QString& id);
    Q_INVOKABLE void excludeAll() { add(CreateRuleEvent::excludeAll()); }
    Q_INVOKABLE void selectBypass(const QString& code) { add(CreateRuleEvent::selectBypass(code)); }
    Q_INVOKABLE void addBypassField() { add(CreateRuleEvent::addBypassField()); }
    Q_INVOKABLE void deleteBypass(const QString& code) { add(CreateRuleEvent::deleteBypass(code)); }
    Q_INVOKABLE void selectDirectionFrom(const QString& code) { add(CreateRuleEvent::selectDirectionFrom(code)); }
    Q_INVOKABLE void selectDirectionTo(const QString& code) { add(CreateRuleEvent::selectDirectionTo(code)); }
    Q_INVOKABLE void addDirectionsFields() { add(CreateRuleEvent::addDirectionsFields()); }
    Q_INVOKABLE void changeDirectionFrom(const QString& oldCountry, const QString& newCountry) {
        add(CreateRuleEvent::changeSelectedDirectionsKey(oldCountry, newCountry));
    }
    Q_INVOKABLE void changeDirectionTo(const QString& source, const QString& newCountry) {
        add(CreateRuleEvent::changeSelectedDirectionsValue(source, newCountry));
    }
    Q_INVOKABLE void deleteDirection(const QString& from, const QString& to) {
        add(CreateRuleEvent::deleteDirection(from, to));
    }
    Q_INVOKABLE void saveRule() { add(CreateRuleEvent::saveRule()); }
    Q_INVOKABLE void editRule() { add(CreateRuleEvent::editRule()); }

    // The direction rows of a state, in geo order.
    static QList<DirectionRow> directionRowsOf(const CreateRuleState& state);

signals:
    // A save or an edit has succeeded (navigateToRuleList has just turned
    // true): the screen goes to the rule list.
    void ruleListRequested();
    void loadingChanged();
    void infoCardChanged();
    void ruleChanged();
    void selectionChanged();
    void bypassesChanged();
    void directionsChanged();

protected:
    QCoro::Task<void> onEvent(CreateRuleEvent event) override;
    void onTransition(const CreateRuleState& previous, const CreateRuleState& next) override;

private:
    QCoro::Task<void> onInit(std::optional<RuleEntity> rule);
    void onSelectServer(const RemoteVpnServerEntity& server);
    void onExcludeAll();
    void onSelectBypass(const QString& countryCode);
    void onAddBypassField();
    void onDeleteBypass(const QString& countryCode);
    void onSelectDirectionFrom(const QString& countryCode);
    void onSelectDirectionTo(const QString& countryCode);
    void onAddDirectionsFields();
    void onDeleteDirection(const QString& from, const QString& to);
    void onChangeNameEvent(const QString& name);
    void onChangeSelectedDirectionsKey(const QString& oldCountry, const QString& newCountry);
    void onChangeSelectedDirectionsValue(const QString& source, const QString& newCountry);
    QCoro::Task<void> onSaveRule();
    QCoro::Task<void> onEditRule();

    // Puts the routing in place in configEntity (kept a rule when it is one)
    // and renews selectedDirections; `next` carries the handler's flags.
    void putRouting(const RoutingEntity& routing, CreateRuleState next);
    void succeed();
    void fail(const Failure& failure);

    std::shared_ptr<GetAvailableRoutesUseCase> m_getAvailableRoutesUseCase;
    std::shared_ptr<LoadServersUseCase> m_loadServersUseCase;
    std::shared_ptr<SaveRuleUseCase> m_saveRuleUseCase;
    std::shared_ptr<GetRulesUseCase> m_getRulesUseCase;
    std::shared_ptr<RoutingInnerDatasource> m_routingInnerDatasource;
    std::shared_ptr<ChangeRequestConfigUseCase> m_changeRequestConfigUseCase;
    std::shared_ptr<ServersInnerDatasource> m_serversInnerDatasource;
    std::shared_ptr<AppUser> m_appUser;
    RandomIndex m_randomIndex;
    RuleServersModel m_servers{this};
    RuleDirectionsModel m_directions{this};
};
