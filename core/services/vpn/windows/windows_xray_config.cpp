/*
 * Unwraps and checks the backend's JSON once, then answers two questions from it: which server
 * names need resolving, and what document the core gets. The caller first asks for the names,
 * resolves them while it still can, and passes the results to the rendering as a map keyed by the
 * exact address text. Both steps find the servers through the same two helpers, so they read an
 * entry alike. Rendering works on a copy, so the held document stays as received and can be
 * rendered again with other look-ups or another interface.
 */
#include "core/services/vpn/windows/windows_xray_config.h"

#include "core/services/http/http_client.h"
#include "core/services/http/json_decode.h"
#include "core/services/vpn/connection_exceptions.h"

#include <QHostAddress>

using Json = WindowsXrayConfig::Json;

namespace {

// Throws nlohmann's type error on anything but a string, so callers test is_string() first.
QString qs(const Json& value) {
    return QString::fromStdString(value.get<std::string>());
}

// Direct outbounds: objects without a "proxySettings" value.
template <typename J>
std::vector<J*> directOutbounds(J& config) {
    // The pointers lead into `config` and last only as long as its outbounds array is left
    // unchanged. A null "proxySettings" counts as absent.
    std::vector<J*> result;
    auto it = config.find("outbounds");
    if (it == config.end() || !it->is_array()) return result;
    for (auto& outbound : *it) {
        if (!outbound.is_object()) continue;
        auto proxy = outbound.find("proxySettings");
        if (proxy != outbound.end() && !proxy->is_null()) continue;
        result.push_back(&outbound);
    }
    return result;
}

// Server entries: objects of "settings"."servers", then of "settings"."vnext".
template <typename J>
std::vector<J*> serverEntries(J& outbound) {
    std::vector<J*> result;
    auto settings = outbound.find("settings");
    if (settings == outbound.end() || !settings->is_object()) return result;
    for (const char* key : {"servers", "vnext"}) {
        auto list = settings->find(key);
        if (list == settings->end() || !list->is_array()) continue;
        for (auto& entry : *list) {
            if (entry.is_object()) result.push_back(&entry);
        }
    }
    return result;
}

// The object under `key`, put in place when missing or of another kind.
Json& object(Json& parent, const char* key) {
    // operator[] adds a null member when the key is missing. ordered_json keeps members in a
    // vector, so that insertion can move siblings: don't use references to them taken before this
    // call.
    Json& value = parent[key];
    if (!value.is_object()) value = Json::object();
    return value;
}

// Once the address is an IP, TLS and WebSocket can no longer take the host name from it, so it is
// written down here. Values already present win; with several servers in one outbound the first
// replaced name therefore stays.
void keepHostName(Json& streamSettings, const QString& hostName) {
    const std::string host = hostName.toStdString();
    auto security = streamSettings.find("security");
    if (security != streamSettings.end() && *security == "tls") {
        Json& tls = object(streamSettings, "tlsSettings");
        if (!tls.contains("serverName")) tls["serverName"] = host;
    }
    // Looked up only now, because adding "tlsSettings" above may have moved the members and made
    // an earlier iterator invalid.
    auto network = streamSettings.find("network");
    if (network != streamSettings.end() && *network == "ws") {
        Json& ws = object(streamSettings, "wsSettings");
        auto headers = ws.find("headers");
        if (headers != ws.end() && headers->is_object() && headers->contains("Host")) return;
        if (!ws.contains("host")) ws["host"] = host;
    }
}

// A deep copy without the null members. The keys of an object are already
// unique, so members are appended as they come (placing each by key would
// search the members so far, for every member).
Json withoutNulls(const Json& value) {
    if (value.is_object()) {
        Json result = Json::object();
        auto& members = static_cast<Json::object_t::Container&>(result.get_ref<Json::object_t&>());
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it.value().is_null()) continue;
            members.emplace_back(it.key(), withoutNulls(it.value()));
        }
        return result;
    }
    if (value.is_array()) {
        Json result = Json::array();
        // A null element stays, so array positions hold: {"a":null,"b":[null,1]} becomes
        // {"b":[null,1]}.
        for (const auto& element : value) result.push_back(withoutNulls(element));
        return result;
    }
    return value;
}

}  // namespace

bool isIpLiteral(const QString& text) {
    QHostAddress address;
    if (!address.setAddress(text)) return false;
    // QHostAddress also takes forms such as "1" or "1.2"; only full literals count.
    if (address.protocol() == QAbstractSocket::IPv4Protocol) return text.count(QLatin1Char('.')) == 3;
    return address.protocol() == QAbstractSocket::IPv6Protocol;
}

// Peels the wrappers in a fixed order: "config", then JSON text, then "data". For example
// {"config":"{\"data\":{\"outbounds\":[{}]}}"} ends as {"outbounds":[{}]}.
WindowsXrayConfig WindowsXrayConfig::fromConnection(const ConfigWithOutbound& config) {
    Json value = config.outboundSettings;
    // Taken whatever its kind: a null or a number under "config" fails the object check below.
    if (value.is_object() && value.contains("config")) value = Json(value["config"]);
    if (value.is_string()) {
        jsonread::DecodeResult decoded = jsonread::decode(value.get_ref<const std::string&>(), HttpClient::kMaxJsonDepth);
        if (!decoded)
            throw InvalidTunnelConfigException(QStringLiteral("the configuration is not JSON: ") + decoded.error->reason);
        value = std::move(decoded.value);
    }
    if (!value.is_object())
        throw InvalidTunnelConfigException(QStringLiteral("the configuration is not a JSON object"));
    // "data" is unwrapped only when it is an object; otherwise it stays an ordinary member and
    // "outbounds" is sought beside it.
    if (auto data = value.find("data"); data != value.end() && data->is_object()) value = Json(*data);
    auto outbounds = value.find("outbounds");
    if (outbounds == value.end() || !outbounds->is_array() || outbounds->empty())
        throw InvalidTunnelConfigException(QStringLiteral("the configuration has no outbounds"));
    return WindowsXrayConfig(std::move(value));
}

// Keeps document order and duplicates. An entry without a string "address" throws even if it has
// an "ip_address"; an "ip_address" of another kind counts as absent.
QList<XrayServerEndpoint> WindowsXrayConfig::serverEndpoints() const {
    QList<XrayServerEndpoint> endpoints;
    for (const Json* outbound : directOutbounds(m_json)) {
        for (const Json* entry : serverEntries(*outbound)) {
            auto address = entry->find("address");
            if (address == entry->end() || !address->is_string())
                throw InvalidTunnelConfigException(QStringLiteral("a server entry has no address"));
            XrayServerEndpoint endpoint{qs(*address), std::nullopt};
            auto ip = entry->find("ip_address");
            if (ip != entry->end() && ip->is_string()) endpoint.ipAddress = qs(*ip);
            endpoints.append(endpoint);
        }
    }
    return endpoints;
}

QStringList WindowsXrayConfig::hostNamesToLookUp() const {
    QStringList names;
    for (const XrayServerEndpoint& endpoint : serverEndpoints()) {
        if (endpoint.ipAddress || isIpLiteral(endpoint.address) || names.contains(endpoint.address)) continue;
        names.append(endpoint.address);
    }
    return names;
}

Json WindowsXrayConfig::tunInbound() {
    Json inbound = Json::object();
    inbound["tag"] = "tun-in";
    inbound["protocol"] = "tun";
    inbound["port"] = 0;
    inbound["settings"] = Json::object();
    inbound["settings"]["name"] = kAdapterName;
    inbound["settings"]["MTU"] = 1500;
    inbound["sniffing"] = Json::object();
    inbound["sniffing"]["enabled"] = false;
    return inbound;
}

Json WindowsXrayConfig::render(const QMap<QString, QString>& lookups, const QString& interfaceName) const {
    Json copy = withoutNulls(m_json);
    if (!copy.is_object()) throw InvalidTunnelConfigException(QStringLiteral("the configuration is not a JSON object"));

    Json inbounds = Json::array();
    inbounds.push_back(tunInbound());
    if (auto existing = copy.find("inbounds"); existing != copy.end() && existing->is_array()) {
        for (const auto& inbound : *existing) {
            if (!inbound.is_object()) continue;
            auto protocol = inbound.find("protocol");
            // The configuration's own TUN inbounds are dropped so that ours is the one left; the
            // others follow it in their old order.
            if (protocol != inbound.end() && *protocol == "tun") continue;
            inbounds.push_back(inbound);
        }
    }
    copy["inbounds"] = std::move(inbounds);

    for (Json* outbound : directOutbounds(copy)) {
        auto protocol = outbound->find("protocol");
        // A blackhole outbound discards its traffic, so it needs neither an interface nor a
        // resolved address.
        if (protocol != outbound->end() && *protocol == "blackhole") continue;
        Json& streamSettings = object(*outbound, "streamSettings");
        // Overwrites any value given. Without the pin, the core's own connections could follow the
        // tunnel's routes back into the tunnel.
        object(streamSettings, "sockopt")["interface"] = interfaceName.toStdString();
        for (Json* entry : serverEntries(*outbound)) {
            auto address = entry->find("address");
            if (address == entry->end() || !address->is_string())
                throw InvalidTunnelConfigException(QStringLiteral("a server entry has no address"));
            const QString host = qs(*address);
            // The backend's "ip_address" goes before our look-up.
            std::optional<QString> use;
            if (auto ip = entry->find("ip_address"); ip != entry->end() && ip->is_string())
                use = qs(*ip);
            else if (lookups.contains(host))
                use = lookups.value(host);
            // A literal address stays even when "ip_address" is given, and a name with no known
            // address stays a name.
            if (!isIpLiteral(host) && use) {
                (*entry)["address"] = use->toStdString();
                keepHostName(streamSettings, host);
            }
        }
    }
    // An existing "log" is kept whole, even one without a "loglevel"; a null one was removed by
    // withoutNulls() and gets the default.
    if (!copy.contains("log")) {
        copy["log"] = Json::object();
        copy["log"]["loglevel"] = "warning";
    }
    return copy;
}
