// The backend's core configuration, checked and rendered for this computer:
// the TUN inbound first, direct outbounds pinned to the physical interface,
// server host names replaced by addresses resolved before the tunnel exists.
#pragma once

#include "core/services/vpn/config_with_outbound.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>

struct XrayServerEndpoint {
    QString address;
    std::optional<QString> ipAddress;

    bool operator==(const XrayServerEndpoint&) const = default;
};

class WindowsXrayConfig {
public:
    using Json = nlohmann::ordered_json;

    static constexpr const char* kAdapterName = "NorvaneTunnel";

    // Throws InvalidTunnelConfigException.
    static WindowsXrayConfig fromConnection(const ConfigWithOutbound& config);

    const Json& json() const { return m_json; }

    // Throws InvalidTunnelConfigException ("a server entry has no address").
    QList<XrayServerEndpoint> serverEndpoints() const;
    // Host names to resolve before the start, each once, in order of first appearance.
    QStringList hostNamesToLookUp() const;
    // The document to write. Throws InvalidTunnelConfigException.
    Json render(const QMap<QString, QString>& lookups, const QString& interfaceName) const;

    // The TUN inbound that rendering puts first.
    static Json tunInbound();

    bool operator==(const WindowsXrayConfig& other) const { return m_json == other.m_json; }

private:
    explicit WindowsXrayConfig(Json json) : m_json(std::move(json)) {}
    Json m_json;
};

// Whether `text` is a literal IPv4 or IPv6 address.
bool isIpLiteral(const QString& text);
