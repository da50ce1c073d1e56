// Two registered services of the connection engine that hold nothing and
// offer nothing on this platform; they keep their places in the registry.
#pragma once

#include <memory>

class LoggerService;
class VPNInteractor;

class VpnService {
public:
    virtual ~VpnService() = default;
};

class VpnServiceImpl final : public VpnService {
public:
    // Built from the interactor looked up in the registry; keeps nothing.
    explicit VpnServiceImpl(const std::shared_ptr<VPNInteractor>& /*interactor*/) {}
};

class SystemVpnSettingsService {
public:
    virtual ~SystemVpnSettingsService() = default;
};

class SystemVpnSettingsServiceImpl final : public SystemVpnSettingsService {
public:
    // Built from the logger looked up in the registry; keeps nothing.
    explicit SystemVpnSettingsServiceImpl(const std::shared_ptr<LoggerService>& /*logger*/) {}
};
