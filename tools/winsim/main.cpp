// One program for every stand-in Windows tool; the name it is started under
// (netsh, route, tasklist, powershell, pnputil, xray or xray.exe) picks the tool.
#include "tools.h"

#include <iostream>
#include <string>

int main(int argc, char **argv) {
    const std::string argv0 = argc > 0 ? argv[0] : "";
    // Keeps the part after the last slash, so "/opt/tools/netsh" gives "netsh"; a name without a
    // slash is kept whole.
    std::string name = argv0.substr(argv0.find_last_of('/') == std::string::npos ? 0 : argv0.find_last_of('/') + 1);
    // "xray.exe" and "xray" select the same tool. The size check leaves a bare ".exe" from
    // becoming an empty name.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    // Leaves out the program name; the minimum keeps the range valid even when argc is 0.
    const winsim::Args args(argv + std::min(argc, 1), argv + argc);

    if (name == "netsh")
        return winsim::runNetsh(args);
    if (name == "route")
        return winsim::runRoute(args);
    if (name == "tasklist")
        return winsim::runTasklist(args);
    if (name == "powershell")
        return winsim::runPowershell(args);
    if (name == "pnputil")
        return winsim::runPnputil(args);
    // This tool also receives the full argv0, with its folder and suffix, not the shortened name.
    if (name == "xray")
        return winsim::runCore(argv0, args);
    if (name == "winsim" && args.size() == 2 && args[0] == "init")
        return winsim::initState(args[1]);
    if (name == "winsim" && args.size() == 4 && args[0] == "host")
        return winsim::setHost(args[1], args[2], args[3]);
    std::cerr << "winsim: started as \"" << name
              << "\"; run it as netsh, route, tasklist, powershell, pnputil, xray or xray.exe,\n"
                 "or as \"winsim init <state file>\" to write a fresh state with the default network,\n"
                 "or as \"winsim host <state file> <host name> <IPv4>\" to add a name to it\n";
    // Reached for an unknown name, and also for "winsim" with a wrong command or argument count.
    return 2;
}
