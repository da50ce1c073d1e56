// The accessors of S by key, for diagnostics and for checks over the catalogue.
#pragma once

#include "core/l10n/message_lookup.h"

#include <QString>

#include <span>
#include <string_view>

class S;

namespace l10n {

enum class AccessorKind { getter, method };
enum class ParamType { integer, text };

struct AccessorInfo {
    std::string_view key;
    AccessorKind kind;
    std::span<const ParamType> params;
    // Calls the accessor with the arguments (missing ones count as 0 or an empty text).
    QString (*call)(const S& s, const MessageArgs& args);
};

// Every accessor of S, in key order. Supplied by the generated code.
std::span<const AccessorInfo> accessorTable();
// The accessor of a key, or null.
const AccessorInfo* findAccessor(std::string_view key);

}  // namespace l10n
