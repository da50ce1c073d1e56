// The device's description for the push registration. The push data source
// holds it; this platform uses none of its operations.
#pragma once

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
};

class DeviceInfoImpl final : public DeviceInfo {};
