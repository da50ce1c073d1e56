/*
 * Binds the tunnel seam to the Windows driver obtained from forApp().
 */
#include "core/services/vpn/tunnel/tunnel_platform_module.h"

#include "core/services/vpn/windows/windows_tunnel_platform.h"

std::shared_ptr<TunnelPlatform> TunnelPlatformModule::tunnelPlatform() {
    return WindowsTunnelPlatform::forApp();
}
