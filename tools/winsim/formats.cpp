/*
 * Renders the simulated network state as the text Windows tools print. Each public function takes
 * the state read-only and builds one string, adding kEol after each line and filling columns
 * through format(). formatRoutePrint works in two stages: it gathers rows from stored routes and
 * from interface addresses, then filters and prints them in that order. Keys read with [] must
 * exist, because that operator on a const Json does not create or default a missing one.
 */
#include "formats.h"

#include <arpa/inet.h>

#include <cstdio>
#include <string>
#include <vector>

namespace winsim {

namespace {

constexpr const char *kEol = "\r\n";
constexpr const char *kRule = "===========================================================================";

// Formats one line through snprintf, which cuts the result at 511 characters instead of
// overflowing the buffer. Strings must be passed as c_str(), since the values go on to a C
// variadic function.
std::string format(const char *pattern, auto... values) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

std::uint32_t toNumber(const std::string &ipv4) {
    in_addr out{};
    ::inet_pton(AF_INET, ipv4.c_str(), &out);
    return ntohl(out.s_addr);
}

// Reverses toNumber: the highest byte is the first part, so 0xC0000200 becomes 192.0.2.0.
std::string toText(std::uint32_t value) {
    return std::to_string(value >> 24) + "." + std::to_string((value >> 16) & 0xFF) + "." +
           std::to_string((value >> 8) & 0xFF) + "." + std::to_string(value & 0xFF);
}

struct Row {
    std::string destination;
    std::string mask;
    std::string gateway;
    std::string interface;
    int metric;
};

// Derives a repeatable hardware address from the interface index, so repeated runs print the same
// one. Index 12 gives 84, 156 and 12, printed as "00 15 5d 54 9c 0c " with the trailing blank.
std::string macOf(int index) {
    return format("00 15 5d %02x %02x %02x ", (index * 7) & 0xFF, (index * 13) & 0xFF, index & 0xFF);
}

}  // namespace

std::string formatInterfaces(const Json &state) {
    std::string out = kEol;
    out += std::string("Idx     Met         MTU          State                Name") + kEol;
    out += std::string("---  ----------  ----------  ------------  ---------------------------") + kEol;
    for (const auto &i : state["interfaces"]) {
        out += format("%3d  %10d  %10lld  %-12s  %s", i["index"].get<int>(), i["metric"].get<int>(),
                      i["mtu"].get<long long>(), i["state"].get<std::string>().c_str(),
                      i["name"].get<std::string>().c_str());
        out += kEol;
    }
    out += kEol;
    return out;
}

std::string formatRoutePrint(const Json &state, bool onlyDefaultDestination) {
    std::string out = std::string(kRule) + kEol + "Interface List" + kEol;
    for (const auto &i : state["interfaces"]) {
        const int index = i["index"].get<int>();
        // The name stands in for a missing description. It is read in either case, so each
        // interface needs a name.
        const std::string description = i.value("description", i["name"].get<std::string>());
        if (i["kind"] == "loopback")
            out += format("%3d...........................%s", index, description.c_str());
        else
            out += format("%3d...%s......%s", index, macOf(index).c_str(), description.c_str());
        out += kEol;
    }
    out += std::string(kRule) + kEol + kEol + "IPv4 Route Table" + kEol + kRule + kEol + "Active Routes:" + kEol;
    out += std::string("Network Destination        Netmask          Gateway       Interface  Metric") + kEol;

    std::vector<Row> rows;
    for (const auto &r : state["routes4"]) {
        const Json *i = findInterfaceByIndex(state, r["ifIndex"].get<int>());
        if (!i || (*i)["ipv4"].empty())
            continue;  // a route is active only on an interface with an address
        const auto prefix = splitPrefix(r["prefix"].get<std::string>());
        if (!prefix)
            continue;
        const std::string hop = r["nextHop"].get<std::string>();
        rows.push_back({prefix->first, maskOfLength(prefix->second), hop == "0.0.0.0" ? "On-link" : hop, firstIpv4(*i),
                        r["metric"].get<int>()});
    }
    // Routes the system adds for each address: its network, the host, the
    // broadcast address, then multicast and the limited broadcast.
    for (const auto &i : state["interfaces"]) {
        // Derived routes add 256 to the interface metric, so 25 becomes 281; stored routes above
        // keep their metric unchanged.
        const int metric = i["metric"].get<int>() + 256;
        for (const auto &a : i["ipv4"]) {
            const std::string address = a["address"].get<std::string>();
            const int length = a["prefix"].get<int>();
            // Length 0 is handled apart because shifting a 32-bit value by 32 is undefined. For 24
            // the shift gives 256, minus one is 0xFF, and inverted that is 0xFFFFFF00.
            const std::uint32_t mask = length == 0 ? 0 : ~((1u << (32 - length)) - 1);
            const std::uint32_t network = toNumber(address) & mask;
            rows.push_back({toText(network), maskOfLength(length), "On-link", address, metric});
            if (length < 32) {
                rows.push_back({address, "255.255.255.255", "On-link", address, metric});
                rows.push_back({toText(network | ~mask), "255.255.255.255", "On-link", address, metric});
            }
        }
    }
    // One row per interface, using its first address only. The separate loops keep the multicast
    // rows together ahead of the limited broadcast rows.
    for (const auto &i : state["interfaces"]) {
        if (!i["ipv4"].empty())
            rows.push_back({"224.0.0.0", "240.0.0.0", "On-link", firstIpv4(i), i["metric"].get<int>() + 256});
    }
    for (const auto &i : state["interfaces"]) {
        if (!i["ipv4"].empty())
            rows.push_back({"255.255.255.255", "255.255.255.255", "On-link", firstIpv4(i), i["metric"].get<int>() + 256});
    }
    for (const auto &row : rows) {
        if (onlyDefaultDestination && row.destination != "0.0.0.0")
            continue;
        out += format("%17s %16s %16s %16s %6d", row.destination.c_str(), row.mask.c_str(), row.gateway.c_str(),
                      row.interface.c_str(), row.metric);
        out += kEol;
    }
    out += std::string(kRule) + kEol + "Persistent Routes:" + kEol;
    bool any = false;
    for (const auto &r : state["persistentRoutes4"]) {
        const auto prefix = splitPrefix(r["prefix"].get<std::string>());
        if (!prefix || (onlyDefaultDestination && prefix->first != "0.0.0.0"))
            continue;
        // The column titles wait for the first row that passes the filter, so an empty list shows
        // only "None".
        if (!any)
            out += std::string("  Network Address          Netmask  Gateway Address  Metric") + kEol;
        any = true;
        // The metric may be stored as a word, such as "Default", or as a number; both end up as
        // text here.
        const std::string metric =
            r["metric"].is_string() ? r["metric"].get<std::string>() : std::to_string(r["metric"].get<int>());
        out += format("%17s %16s %16s  %s", prefix->first.c_str(), maskOfLength(prefix->second).c_str(),
                      r["nextHop"].get<std::string>().c_str(), metric.c_str());
        out += kEol;
    }
    if (!any)
        out += std::string("  None") + kEol;
    out += std::string(kRule) + kEol;
    return out;
}

std::string formatTasklist(const Json &state) {
    std::string out;
    for (const auto &c : state["cores"]) {
        out += format("\"xray.exe\",\"%ld\",\"Console\",\"1\",\"%s K\"", c["pid"].get<long>(), "24,576");
        out += kEol;
    }
    // Nothing is added before the loop, so empty output means there are no cores.
    if (out.empty())
        out = std::string("INFO: No tasks are running which match the specified criteria.") + kEol;
    return out;
}

std::string formatDisconnectedDevices(const Json &state) {
    std::string out = std::string("Microsoft PnP Utility") + kEol + kEol;
    bool any = false;
    for (const auto &d : state["devices"]) {
        // A device without a class name counts as "Net". Only network devices that are not present
        // are listed.
        if (d["present"].get<bool>() || d.value("className", std::string("Net")) != "Net")
            continue;
        any = true;
        const std::string id = d["instanceId"].get<std::string>();
        // rfind with position 0 can match only at the start, which makes it a prefix test. The
        // result picks just the driver name.
        const bool wintun = id.rfind("SWD\\", 0) == 0;
        out += format("Instance ID:                %s", id.c_str()) + kEol;
        out += format("Device Description:         %s", d["description"].get<std::string>().c_str()) + kEol;
        out += std::string("Class Name:                 Net") + kEol;
        out += std::string("Class GUID:                 {4d36e972-e325-11ce-bfc1-08002be10318}") + kEol;
        out += std::string("Status:                     Disconnected") + kEol;
        out += format("Driver Name:                %s", wintun ? "oem42.inf" : "net1ix64.inf") + kEol;
        out += kEol;
    }
    if (!any)
        out += std::string("No devices were found on the system.") + kEol;
    return out;
}

}  // namespace winsim
