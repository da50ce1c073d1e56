// The registration module from which the service registry takes the one
// tunnel platform of the process.
#pragma once

#include "core/services/vpn/tunnel/tunnel_platform.h"

#include <memory>

struct TunnelPlatformModule {
    // The Windows tunnel driver with the paths of this installation; building
    // it starts the clean-up of leftovers of an earlier run in the background.
    static std::shared_ptr<TunnelPlatform> tunnelPlatform();
};
