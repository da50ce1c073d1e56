// The in-memory holder of the signed-in user's profile and of the current
// connection selection; one per process, created by the registry. Screens
// and repositories read and write the fields directly.
#pragma once

#include "features/profile/domain/entities/profile_entity.h"
#include "features/shared/domain/entities/selected_config.h"

#include <optional>

class AppUser {
public:
    // Set by the profile repository when the profile is loaded; cleared when
    // the account is deleted.
    std::optional<ProfileEntity> profile;
    // The current selection (a configuration or a rule); set by the servers
    // repository on a selection, at the read-back and when nothing was
    // selected yet.
    std::optional<SelectedConfig> configRequestEntity;
};
