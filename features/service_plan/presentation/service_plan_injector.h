// The page entry of route "main": a new ServicePlanBloc from the registry
// with ServicePlanEvent.init added; closed when the page goes away.
#pragma once

#include <QtQml/qqmlregistration.h>

#include "features/service_plan/presentation/bloc/service_plan_bloc.h"
#include "features/shared/presentation/injector.h"

class ServiceRegistry;

class ServicePlanInjector : public Injector {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ServicePlanBloc* bloc READ typedBloc NOTIFY blocChanged)

public:
    using Injector::Injector;
    ServicePlanBloc* typedBloc() const { return blocAs<ServicePlanBloc>(); }

protected:
    std::shared_ptr<BlocBase> create() override;
};

// The state holder's dependencies from the registry, in their order.
ServicePlanPorts servicePlanPortsFrom(ServiceRegistry& registry);
