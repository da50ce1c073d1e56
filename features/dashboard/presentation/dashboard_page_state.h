// The state of the dashboard screen: holds the repository, taken from the
// registry when the screen starts. "Continue" starts storing the flag
// without waiting for it and goes to the main screen.
#pragma once

#include <QObject>

#include <memory>

class DashboardRepository;

class DashboardPageState : public QObject {
    Q_OBJECT
public:
    explicit DashboardPageState(QObject* parent = nullptr);
    // With a given repository (tests).
    DashboardPageState(std::shared_ptr<DashboardRepository> repository, QObject* parent = nullptr);

    // The button: save (not awaited, result not read), then go to "main".
    Q_INVOKABLE void continueToMain();

private:
    std::shared_ptr<DashboardRepository> m_dashboardRepository;
};
