// The backend's core configuration for one connection, as it travels from the
// connection request to the VPN service and the tunnel driver.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

struct ConfigWithOutbound {
    // {"config": text}, the text being the backend's configuration object as JSON.
    nlohmann::ordered_json outboundSettings = nlohmann::ordered_json::object();
    // The backend's identifier of this configuration ("config_id").
    std::optional<QString> configId;

    // {"outbound_settings": ..., "config_id": ...}; "config_id" only when present.
    nlohmann::ordered_json toJson() const {
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        json["outbound_settings"] = outboundSettings;
        if (configId) json["config_id"] = configId->toStdString();
        return json;
    }

    bool operator==(const ConfigWithOutbound&) const = default;
};
