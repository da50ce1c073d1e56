// The state of the dashboard screen, a light state holder: no events and no
// state value, only the button's action. Its services are handed in by the
// registry; DashboardInjector gives it to DashboardPage.qml. "Continue"
// starts storing the flag without waiting for it and goes to the main screen.
#pragma once

#include "features/shared/presentation/bloc/bloc.h"
#include "features/shared/presentation/injector.h"

#include <QQmlEngine>

#include <memory>

class AppRouter;
class DashboardRepository;

class DashboardPageState : public BlocBase {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("from DashboardInjector")
public:
    DashboardPageState(std::shared_ptr<DashboardRepository> repository, std::shared_ptr<AppRouter> router,
                       QObject* parent = nullptr);

    // The button: save (not awaited, result not read), then go to "main".
    Q_INVOKABLE void continueToMain();

private:
    std::shared_ptr<DashboardRepository> m_dashboardRepository;
    std::shared_ptr<AppRouter> m_router;
};

class DashboardInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DashboardPageState* bloc READ typedBloc NOTIFY blocChanged)
public:
    using Injector::Injector;
    DashboardPageState* typedBloc() const { return blocAs<DashboardPageState>(); }

protected:
    std::shared_ptr<BlocBase> create() override { return takeFromRegistry<DashboardPageState>({}); }
};
