// Decoding of JSON text from outside (answers, the bootstrap document) in
// time linear in its size.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace jsonread {

struct DecodeError {
    enum class Kind {
        malformed,  // not JSON, trailing text, or a text that is not valid UTF-8
        tooDeep,    // objects and arrays nest deeper than the limit
    };
    Kind kind = Kind::malformed;
    QString reason;  // technical, for the log
};

// The decoded value, or why there is none. (Not std::expected: GCC 12 cannot
// carry one through a coroutine's task.)
struct DecodeResult {
    nlohmann::ordered_json value;
    std::optional<DecodeError> error;
    explicit operator bool() const { return !error; }
};

// Objects keep their members in the order of the text: the route lists and
// the connection configuration are read in that order. A key written twice
// keeps its first place and takes its last value. Members are placed through
// a hash index, not by nlohmann::ordered_json's linear search, so an object
// of 300,000 keys costs what 300,000 array elements cost. Nesting deeper than
// `maxDepth` is refused while parsing, before anything deep is built (the
// decoded value is copied and printed recursively).
DecodeResult decode(std::string_view text, int maxDepth);

// Texts up to this size are decoded on the event loop; longer ones on a
// worker thread, so a large answer does not hold the loop while it decodes.
inline constexpr qsizetype kDecodeOnLoopBytes = 64 * 1024;

// `decode` of the bytes: on the calling thread up to kDecodeOnLoopBytes,
// otherwise on a thread of the global pool while the caller's loop runs on.
// The worker touches nothing but its own copy of the bytes.
QCoro::Task<DecodeResult> decodeOffLoop(QByteArray text, int maxDepth);

}  // namespace jsonread
