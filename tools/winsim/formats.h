// Windows output formats of the simulated tools, rendered from a state.
// Every line ends with a carriage return and a line feed, as on Windows.
#pragma once

#include "state.h"

#include <string>

namespace winsim {

// `netsh interface ipv4 show interfaces`
std::string formatInterfaces(const Json &state);
// `route print -4` and, with `onlyDefaultDestination`, `route print -4 0.0.0.0`
std::string formatRoutePrint(const Json &state, bool onlyDefaultDestination);
// `tasklist /fi "imagename eq xray.exe" /fo csv /nh`
std::string formatTasklist(const Json &state);
// `pnputil /enum-devices /disconnected /class Net`
std::string formatDisconnectedDevices(const Json &state);

}  // namespace winsim
