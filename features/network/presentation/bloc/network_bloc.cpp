/*
 * Keeps the switch of the network screen in step with the routing of the selected configuration.
 * Init finds the country code, reads the switch out of the selection in AppUser and publishes
 * both. A switch event builds a changed copy of that selection, has the use case save it, and only
 * then moves the switch and posts the copy to the servers bus. Handlers hold their own copies of
 * the shared dependencies across a co_await and test `self` before they touch the state again.
 */
#include "features/network/presentation/bloc/network_bloc.h"

#include "features/profile/domain/entities/app_user.h"
#include "core/services/connectivity/touch_service.h"
#include "features/servers/domain/usecases/servers_use_cases.h"
#include "features/servers/presentation/server_rows.h"
#include "features/shared/presentation/bloc/failure_of.h"

#include <QPointer>

namespace {

// An empty code counts as unknown, just like an absent one. The dereferences of a country code
// further down rely on this test having passed.
bool known(const std::optional<QString>& code) {
    return code && !code->isEmpty();
}

// The selection with another routing; a rule keeps its index, name and mark.
SelectedConfig withRouting(const SelectedConfig& selected, const RoutingEntity& routing) {
    // Without a rule the selection must hold a ConfigRequestEntity; std::get throws
    // std::bad_variant_access otherwise.
    if (const RuleEntity* rule = asRule(selected)) return rule->copyWith({.routing = routing});
    return std::get<ConfigRequestEntity>(selected).copyWith({.routing = routing});
}

}  // namespace

NetworkBloc::NetworkBloc(std::shared_ptr<ChangeRequestConfigUseCase> changeRequestConfigUseCase,
                         std::shared_ptr<ServersInnerDatasource> serversInnerDatasource,
                         std::shared_ptr<TouchService> touchService, std::shared_ptr<AppUser> appUser, QObject* parent)
    : Bloc(NetworkState::initial(), parent),
      m_changeRequestConfigUseCase(std::move(changeRequestConfigUseCase)),
      m_serversInnerDatasource(std::move(serversInnerDatasource)),
      m_touchService(std::move(touchService)),
      m_appUser(std::move(appUser)) {}

// Worked out on each read rather than stored, so a change of language needs a signal but no new
// state.
QString NetworkBloc::countryName() const {
    return known(state().countryCode) ? serverrows::countryName(*state().countryCode) : QString();
}

void NetworkBloc::onTransition(const NetworkState& previous, const NetworkState& next) {
    if (previous.isLoading != next.isLoading) emit loadingChanged();
    if (previous.excludeVpnTraffic != next.excludeVpnTraffic || previous.settingsEnabled != next.settingsEnabled)
        emit switchChanged();
    if (previous.countryCode != next.countryCode) emit countryChanged();
}

// The state holds only the code, which stays the same in another language, so onTransition would
// not announce the new name.
void NetworkBloc::onLanguageChanged() {
    if (known(state().countryCode)) emit countryChanged();
}

QCoro::Task<void> NetworkBloc::onEvent(NetworkEvent event) {
    if (std::holds_alternative<NetworkEvent::Init>(event.value)) {
        co_await onInit();
    } else {
        co_await onSwitchExcludeVpnTraffic();
    }
}

QCoro::Task<void> NetworkBloc::onInit() {
    QPointer<NetworkBloc> self(this);
    auto touch = m_touchService;
    auto appUser = m_appUser;

    std::optional<QString> code = touch->countryCode();
    // Only an absent code starts the service. An empty one is taken as an answer: it skips the
    // wait and leaves the switch disabled.
    if (!code) {
        update([&](NetworkState& loading) { loading.isLoading = true; });
        co_await touch->init();
        // The holder may be destroyed or closed during the wait. `self` is tested first because
        // isClosed() needs a live object.
        if (!self || isClosed()) co_return;
        code = touch->countryCode();
    }
    // Read after the wait, so a selection that changed meanwhile is the one shown.
    const std::optional<SelectedConfig> current = appUser->configRequestEntity;
    update([&](NetworkState& ready) {
        // A rule shows its stored value but leaves the switch disabled. Without a selection or a
        // known country the switch keeps its earlier value and is disabled too.
        ready.settingsEnabled = current && known(code) && !asRule(*current);
        if (current && known(code)) ready.excludeVpnTraffic = configOf(*current).getExcludeVpnTraffic(*code);
        ready.isLoading = false;
        ready.countryCode = code;
    });
}

QCoro::Task<void> NetworkBloc::onSwitchExcludeVpnTraffic() {
    // A tap handled while Init or an earlier save is still running is dropped, not queued.
    if (state().isLoading) co_return;
    QPointer<NetworkBloc> self(this);
    auto change = m_changeRequestConfigUseCase;
    auto bus = m_serversInnerDatasource;
    auto appUser = m_appUser;

    update([&](NetworkState& loading) { loading.isLoading = true; });

    const std::optional<SelectedConfig> current = appUser->configRequestEntity;
    if (!current || !known(state().countryCode)) {
        // Loading was already raised above, so this early exit has to lower it again or every
        // later tap would be dropped.
        update([&](NetworkState& idle) { idle.isLoading = false; });
        co_return;
    }
    // The target value is fixed before the save and reused for the state afterwards: with the
    // switch off, `exclude` carries true, and true is what is shown on success.
    const ExcludeVpnTrafficEntity exclude{!state().excludeVpnTraffic, *state().countryCode};
    const std::optional<RoutingEntity>& routing = configOf(*current).routing;
    // An existing routing keeps its other fields; a configuration without one gets a routing made
    // from this exclusion alone.
    const RoutingEntity newRouting = routing ? routing->copyWith({.excludeVpnTrafficEntity = exclude})
                                             : RoutingEntity::fromExcludeVpnTraffic(exclude);
    const SelectedConfig changed = withRouting(*current, newRouting);

    std::exception_ptr error;
    Result<void> saved;
    try {
        saved = co_await change->call(changed);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || isClosed()) co_return;
    // A thrown exception and an error Result end up in the same pointer, so one branch reports
    // both.
    if (!error && !saved) error = std::make_exception_ptr(saved.error());
    if (error) {
        // excludeVpnTraffic is left alone here, so the switch stays at the value that is still
        // saved.
        update([&](NetworkState& failed) {
            failed.isLoading = false;
            failed.showMessage = true;
            failed.failure = failureOf(error);
        });
        co_return;
    }
    update([&](NetworkState& done) {
        done.isLoading = false;
        done.excludeVpnTraffic = exclude.excludeVpnTraffic;
    });
    if (bus) bus->add(ServicePlanEvent::changeRequestConfig(selectedConfigVariant(changed)));
}
