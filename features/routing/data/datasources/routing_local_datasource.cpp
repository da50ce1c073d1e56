/*
 * Keeps the split-routing rules as a list of JSON texts in the preferences and tracks, in memory,
 * which routing page fits them. Changing, selecting and deleting read the whole list, alter it and
 * write it back, so those three raise on a text that does not decode and leave storage as it was;
 * saving a rule only appends a text. The route name handled by get and save is a separate
 * preference, and nothing here copies the in-memory page into it.
 */
#include "features/routing/data/datasources/routing_local_datasource.h"

#include "core/services/storage/preferences_store.h"

#include <QStringList>

// Both sides get the flag cleared before the comparison, so a stored rule with the flag set equals
// a stale copy without it.
bool isSameRule(const RuleModel& stored, const RuleModel& given) {
    return stored.copyWith(false) == given.copyWith(false);
}

RoutingLocalDatasourceImpl::RoutingLocalDatasourceImpl(std::shared_ptr<SharedPreferencesAsync> preferences)
    : m_preferences(std::move(preferences)) {}

QCoro::Task<QList<RuleModel>> RoutingLocalDatasourceImpl::readAll() {
    const std::optional<QStringList> stored = co_await m_preferences->getStringList(QString::fromLatin1(kRulesKey));
    QList<RuleModel> rules;
    // A missing preference reads as no rules, not as an error.
    if (!stored) co_return rules;
    rules.reserve(stored->size());
    for (const QString& text : *stored) rules.append(RuleModel::decode(text));
    co_return rules;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): used before the first suspension only
QCoro::Task<void> RoutingLocalDatasourceImpl::writeAll(const QList<RuleModel>& rules) {
    QStringList texts;
    texts.reserve(rules.size());
    for (const RuleModel& rule : rules) texts.append(rule.encode());
    co_await m_preferences->setStringList(QString::fromLatin1(kRulesKey), texts);
}

QCoro::Task<QList<RuleModel>> RoutingLocalDatasourceImpl::getRules() {
    QList<RuleModel> rules = co_await readAll();
    // An empty list leaves the page as it is: routingFirst must survive a read that finds nothing,
    // and only deleteRule sets routingEmpty.
    if (!rules.isEmpty()) m_routingPage = AppRoutes::rules;
    co_return rules;
}

QCoro::Task<void> RoutingLocalDatasourceImpl::saveRule(RuleModel rule) {
    const std::optional<QStringList> stored = co_await m_preferences->getStringList(QString::fromLatin1(kRulesKey));
    QStringList texts = stored.value_or(QStringList{});
    texts.append(rule.encode());
    m_routingPage = AppRoutes::rules;
    co_await m_preferences->setStringList(QString::fromLatin1(kRulesKey), texts);
}

QCoro::Task<void> RoutingLocalDatasourceImpl::changeRule(RuleModel rule) {
    QList<RuleModel> rules = co_await readAll();
    for (RuleModel& stored : rules) {
        if (stored.index == rule.index) stored = rule;
    }
    co_await writeAll(rules);
}

QCoro::Task<void> RoutingLocalDatasourceImpl::selectRule(RuleModel rule) {
    QList<RuleModel> rules = co_await readAll();
    for (RuleModel& stored : rules) {
        // Stored duplicates that differ at most in the flag all match, and all become selected.
        if (isSameRule(stored, rule)) {
            stored = rule.copyWith(true);
        } else if (stored.isSelected) {
            stored = stored.copyWith(false);
        }
    }
    co_await writeAll(rules);
}

QCoro::Task<void> RoutingLocalDatasourceImpl::deleteRule(int index) {
    QList<RuleModel> rules = co_await readAll();
    QList<RuleModel> kept;
    for (const RuleModel& stored : rules) {
        if (stored.index != index) kept.append(stored);
    }
    // Also taken when the list was empty before the call.
    if (kept.isEmpty()) m_routingPage = AppRoutes::routingEmpty;
    co_await writeAll(kept);
}

QCoro::Task<AppRoutes> RoutingLocalDatasourceImpl::get() {
    const std::optional<QString> stored = co_await m_preferences->getString(QString::fromLatin1(kRoutingPageKey));
    const QString name = stored.value_or(approutes::routeName(AppRoutes::routingEmpty));
    co_return approutes::fromRouteName(name).value_or(AppRoutes::routingEmpty);
}

QCoro::Task<void> RoutingLocalDatasourceImpl::save(QString name) {
    co_await m_preferences->setString(QString::fromLatin1(kRoutingPageKey), name);
}
