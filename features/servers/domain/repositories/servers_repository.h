// The server list (cached 300 s) and the saved selection.
#pragma once

#include "core/errors/result.h"
#include "features/shared/domain/entities/selected_config.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class ServersRepository {
public:
    virtual ~ServersRepository() = default;

    // The list, from the cache while it is younger than 300 s; a failed
    // fetch gives the cached list (empty when nothing was fetched). Never
    // fails.
    virtual QCoro::Task<QList<RemoteVpnServerEntity>> servers() = 0;
    // Fetches the list; when nothing is selected yet, the first server
    // becomes the selection.
    virtual QCoro::Task<Result<QList<RemoteVpnServerEntity>>> list() = 0;
    // Stores the selection ("config_request", then "remote_vpn_server") and
    // makes it AppUser's current configuration.
    virtual QCoro::Task<Result<void>> saveConfigRequest(SelectedConfig entity) = 0;
    // The stored selection (a selected rule wins), also set in AppUser; a
    // stored text that does not read raises.
    virtual QCoro::Task<std::optional<SelectedConfig>> getConfigRequest() = 0;
    virtual QCoro::Task<std::optional<RemoteVpnServerEntity>> getServer() = 0;
    // Removes both stored keys.
    virtual QCoro::Task<void> delete_() = 0;
    // A completed sign-out: forget the server list held in memory.
    virtual void forgetSignedInState() {}
};
