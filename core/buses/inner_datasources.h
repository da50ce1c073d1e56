// The four in-process event buses. The registry makes one of each per
// process; the root view closes them at shut-down.
//
//   AppInnerDatasource        AppEvent           services -> AppBloc
//   LifecycleInnerDatasource  AppLifecycleEvent  root view -> screens
//   RoutingInnerDatasource    RoutingEvent       rule editor -> rule list
//   ServersInnerDatasource    ServicePlanEvent   selections -> main screen
#pragma once

#include "core/buses/broadcast.h"
#include "core/buses/routing_event.h"
#include "core/buses/service_plan_event.h"
#include "core/buses/app_lifecycle_event.h"
#include "core/buses/app_event.h"

class AppInnerDatasource : public Broadcast<AppEvent> {};
class LifecycleInnerDatasource : public Broadcast<AppLifecycleEvent> {};
class RoutingInnerDatasource : public Broadcast<RoutingEvent> {};
class ServersInnerDatasource : public Broadcast<ServicePlanEvent> {};
