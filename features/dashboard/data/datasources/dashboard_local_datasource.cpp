/*
 * Reads and writes one boolean under a single shared key, so both methods always address the same
 * entry. An absent entry reads as false, and save() can only ever set it to true.
 */
#include "features/dashboard/data/datasources/dashboard_local_datasource.h"

#include "core/services/storage/preferences_store.h"

DashboardLocalDatasourceImpl::DashboardLocalDatasourceImpl(std::shared_ptr<SharedPreferencesAsync> preferences)
    : m_preferences(std::move(preferences)) {}

QCoro::Task<bool> DashboardLocalDatasourceImpl::get() {
    const std::optional<bool> value = co_await m_preferences->getBool(QString::fromLatin1(dashboardWasOpenedKey));
    co_return value.value_or(false);
}

QCoro::Task<void> DashboardLocalDatasourceImpl::save() {
    co_await m_preferences->setBool(QString::fromLatin1(dashboardWasOpenedKey), true);
}
