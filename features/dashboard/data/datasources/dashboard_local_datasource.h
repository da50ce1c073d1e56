// The flag "dashboard_was_opened" in the preferences store.
#pragma once

#include <QCoroTask>

#include <memory>

// Separates the flag's storage contract from its preferences-backed implementation, so that
// callers can hold the abstract type alone. The implementation shares ownership of the store, and
// the interface's virtual destructor allows deletion through the base.
class SharedPreferencesAsync;

class DashboardLocalDatasource {
public:
    virtual ~DashboardLocalDatasource() = default;
    // False when absent.
    virtual QCoro::Task<bool> get() = 0;
    // Writes true.
    virtual QCoro::Task<void> save() = 0;
};

class DashboardLocalDatasourceImpl final : public DashboardLocalDatasource {
public:
    static constexpr const char* dashboardWasOpenedKey = "dashboard_was_opened";

    explicit DashboardLocalDatasourceImpl(std::shared_ptr<SharedPreferencesAsync> preferences);
    QCoro::Task<bool> get() override;
    QCoro::Task<void> save() override;

private:
    std::shared_ptr<SharedPreferencesAsync> m_preferences;
};
