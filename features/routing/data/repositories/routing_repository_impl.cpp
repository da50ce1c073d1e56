/*
 * Joins the local and remote sources behind Result values: resultOf runs a source's task and turns
 * its exceptions into failures. Each change to the rules writes storage first and touches the
 * memory list only on success, repeating the same change there, so the two stay in step without a
 * second read. Saving and deleting also compare the local source's page before and after; a
 * difference is stored and announced on the servers bus. The exception is get, which lets storage
 * exceptions through.
 */
#include "features/routing/data/repositories/routing_repository_impl.h"

#include "core/buses/inner_datasources.h"
#include "core/errors/failure_guard.h"

RoutingRepositoryImpl::RoutingRepositoryImpl(std::shared_ptr<RoutingLocalDatasource> local,
                                             std::shared_ptr<ExceptionToFailureConverter> converter,
                                             std::shared_ptr<RoutingRemoteDatasource> remote,
                                             std::shared_ptr<ServersInnerDatasource> serversInner)
    : m_local(std::move(local)),
      m_converter(std::move(converter)),
      m_remote(std::move(remote)),
      m_serversInner(std::move(serversInner)) {}

void RoutingRepositoryImpl::forgetSignedInState() {
    m_rules.clear();
    // Without this reset getRules would keep answering from the emptied list and not look at
    // storage.
    m_loaded = false;
    m_local->forgetSignedInState();
}

QCoro::Task<Result<QList<RuleModel>>> RoutingRepositoryImpl::getRules() {
    if (m_loaded) co_return QList<RuleModel>(m_rules);  // a copy: co_return moves from an lvalue
    Result<QList<RuleModel>> rules = co_await resultOf(m_converter, m_local->getRules());
    // A failed read leaves m_loaded unset, so the next call tries storage again.
    if (rules) {
        m_rules = *rules;
        m_loaded = true;
    }
    co_return rules;
}

QCoro::Task<AppRoutes> RoutingRepositoryImpl::get() {
    co_return co_await m_local->get();
}

QCoro::Task<Result<void>> RoutingRepositoryImpl::save(QString routeName) {
    return resultOf(m_converter, m_local->save(std::move(routeName)));
}

QCoro::Task<Result<void>> RoutingRepositoryImpl::saveRule(RuleEntity rule) {
    const AppRoutes before = m_local->routingPage();
    const RuleModel model = rule.toRuleModel();
    const Result<void> saved = co_await resultOf(m_converter, m_local->saveRule(model));
    if (!saved) co_return saved;
    // Before the first load the list holds only what was saved here; m_loaded stays false, so the
    // next getRules replaces it from storage.
    m_rules.append(model);
    // The first rule moves the page from routingFirst or routingEmpty to rules; with rules already
    // known it is rules before and after, and nothing is announced.
    if (m_local->routingPage() != before) {
        co_await save(approutes::routeName(AppRoutes::rules));
        if (m_serversInner) m_serversInner->add(ServicePlanEvent::changeRoutingPage(AppRoutes::rules));
    }
    co_return ok();
}

QCoro::Task<Result<void>> RoutingRepositoryImpl::changeRule(RuleEntity rule) {
    const RuleModel model = rule.toRuleModel();
    const Result<void> changed = co_await resultOf(m_converter, m_local->changeRule(model));
    if (!changed) co_return changed;
    QList<RuleModel> updated = m_rules;
    for (RuleModel& stored : updated) {
        if (stored.index == model.index) stored = model;
    }
    m_rules = updated;
    co_return ok();
}

QCoro::Task<Result<void>> RoutingRepositoryImpl::selectRule(RuleEntity rule) {
    const RuleModel model = rule.toRuleModel();
    const Result<void> selected = co_await resultOf(m_converter, m_local->selectRule(model));
    if (!selected) co_return selected;
    QList<RuleModel> updated = m_rules;
    for (RuleModel& stored : updated) {
        // The same match as in the local source, or memory and storage would disagree on the
        // selected rule.
        if (isSameRule(stored, model)) {
            stored = model.copyWith(true);
        } else if (stored.isSelected) {
            stored = stored.copyWith(false);
        }
    }
    m_rules = updated;
    co_return ok();
}

QCoro::Task<Result<bool>> RoutingRepositoryImpl::deleteRule(int index) {
    const AppRoutes before = m_local->routingPage();
    const Result<void> deleted = co_await resultOf(m_converter, m_local->deleteRule(index));
    if (!deleted) co_return std::unexpected(deleted.error());
    bool deletedSelected = false;
    QList<RuleModel> kept;
    for (const RuleModel& stored : m_rules) {
        if (stored.index == index) {
            // Read from memory, so the answer reflects the selection only after getRules has
            // filled the list; among several rules with the index, one selected is enough.
            deletedSelected = deletedSelected || stored.isSelected;
        } else {
            kept.append(stored);
        }
    }
    m_rules = kept;
    if (m_local->routingPage() != before) {
        co_await save(approutes::routeName(AppRoutes::routingEmpty));
        if (m_serversInner) m_serversInner->add(ServicePlanEvent::changeRoutingPage(AppRoutes::routingEmpty));
    }
    co_return deletedSelected;
}

QCoro::Task<Result<AvailableRoutesResponse>> RoutingRepositoryImpl::availableRoutes() {
    return resultOf(m_converter, m_remote->availableRoutes());
}
