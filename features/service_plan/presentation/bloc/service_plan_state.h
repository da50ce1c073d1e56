// The state of the main connection screen (one form, `initial`).
#pragma once

#include "core/enums/enums.h"
#include "core/errors/failure.h"
#include "core/navigation/app_routes.h"
#include "core/services/connectivity/internet_reachability.h"
#include "core/services/vpn/connection_status.h"
#include "features/profile/domain/entities/limits_entity.h"
#include "features/profile/domain/entities/profile_entity.h"
#include "features/shared/domain/entities/selected_config.h"

#include <QString>

#include <optional>

struct ServicePlanState {
    // The last failure; it stays after it was shown.
    std::optional<Failure> failure;
    // One-shot: a failure is to be shown (cleared by switchMessage).
    bool showMessage = false;
    InternetStatus internetStatus = InternetStatus::connected;
    // A load, connect or disconnect runs: the page shows only a spinner.
    bool isLoading = false;
    // One-shot: the backend refused for the VPN privacy policy.
    bool showAcceptVpnPrivacyPolicyPage = false;
    AppRoutes routingPage = AppRoutes::routingFirst;
    // The configuration the next connect uses (a server or a rule); none
    // disables the connect control.
    std::optional<SelectedConfig> configEntity;
    std::optional<LimitsEntity> limits;
    VpnConnectionType vpnConnectionType = VpnConnectionType::disconnected;
    // The running connection's elapsed time; present while connected.
    std::optional<VpnConnectionEntity> vpnConnectionEntity;
    std::optional<ProfileEntity> profile;

    static ServicePlanState initial() { return {}; }

    // "ServicePlanState.initial(failure: ..., showMessage: ..., ...)".
    QString toString() const;

    bool operator==(const ServicePlanState&) const = default;
};
