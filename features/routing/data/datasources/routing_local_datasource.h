// The stored split-routing rules (preference "rules": one JSON text per
// rule, the list order being the display order) and the stored routing page
// (preference "routing_page"), plus the routing page held in memory.
#pragma once

#include "core/navigation/app_routes.h"
#include "features/shared/domain/entities/rule_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

class SharedPreferencesAsync;

// The same rule in every field but the selection flag.
bool isSameRule(const RuleModel& stored, const RuleModel& given);

class RoutingLocalDatasource {
public:
    virtual ~RoutingLocalDatasource() = default;

    // Every stored rule, in stored order; a text that does not read raises.
    virtual QCoro::Task<QList<RuleModel>> getRules() = 0;
    // Appends the rule without decoding the others.
    virtual QCoro::Task<void> saveRule(RuleModel rule) = 0;
    // Replaces every stored rule with the rule's index.
    virtual QCoro::Task<void> changeRule(RuleModel rule) = 0;
    // Selects the stored rule equal to the given one in every field but the
    // selection flag, and unselects every other. Selecting the rule that is
    // already selected keeps it selected, also when the caller's copy of it
    // is stale and carries the flag unset; a rule that matches none only
    // clears the selection.
    virtual QCoro::Task<void> selectRule(RuleModel rule) = 0;
    // Removes every rule with that index.
    virtual QCoro::Task<void> deleteRule(int index) = 0;
    // The stored routing page; "routing-empty" when absent or unknown.
    virtual QCoro::Task<AppRoutes> get() = 0;
    // Stores a route name under "routing_page".
    virtual QCoro::Task<void> save(QString name) = 0;

    // In memory: routingFirst at construction, rules after a getRules that
    // found rules and after every saveRule, routingEmpty after a deleteRule
    // that left no rule.
    virtual AppRoutes routingPage() const = 0;
    // Back to the page of a fresh start (after a sign-out emptied storage).
    virtual void forgetSignedInState() {}
};

class RoutingLocalDatasourceImpl final : public RoutingLocalDatasource {
public:
    static constexpr const char* kRulesKey = "rules";
    static constexpr const char* kRoutingPageKey = "routing_page";

    explicit RoutingLocalDatasourceImpl(std::shared_ptr<SharedPreferencesAsync> preferences);

    QCoro::Task<QList<RuleModel>> getRules() override;
    QCoro::Task<void> saveRule(RuleModel rule) override;
    QCoro::Task<void> changeRule(RuleModel rule) override;
    QCoro::Task<void> selectRule(RuleModel rule) override;
    QCoro::Task<void> deleteRule(int index) override;
    QCoro::Task<AppRoutes> get() override;
    QCoro::Task<void> save(QString name) override;
    AppRoutes routingPage() const override { return m_routingPage; }
    void forgetSignedInState() override { m_routingPage = AppRoutes::routingFirst; }

private:
    QCoro::Task<QList<RuleModel>> readAll();
    QCoro::Task<void> writeAll(const QList<RuleModel>& rules);

    std::shared_ptr<SharedPreferencesAsync> m_preferences;
    AppRoutes m_routingPage = AppRoutes::routingFirst;
};
