// Strict readers of decoded JSON: a missing required key or a value of the
// wrong type raises JsonTypeError; nothing is coerced.
#pragma once

#include "core/errors/exceptions.h"

#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace jsonread {

using Json = nlohmann::ordered_json;

// Whether the JSON text nests objects and arrays at most `limit` deep
// (brackets inside strings do not count). Decoded documents are copied and
// printed recursively, so deeper ones are refused before decoding.
inline bool nestsWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// A check only: it hands nothing back, so no reference can outlive a temporary.
inline void requireObject(const Json& json, const char* what = "value") {
    if (!json.is_object()) throw JsonTypeError(QStringLiteral("Expected a JSON object as %1").arg(QLatin1String(what)));
}

inline QString requireString(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        throw JsonTypeError(QStringLiteral("\"%1\" must be a string").arg(QLatin1String(key)));
    }
    return QString::fromStdString(it->get<std::string>());
}

inline std::optional<QString> optionalString(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw JsonTypeError(QStringLiteral("\"%1\" must be a string").arg(QLatin1String(key)));
    return QString::fromStdString(it->get<std::string>());
}

inline std::optional<bool> optionalBool(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_boolean()) throw JsonTypeError(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    return it->get<bool>();
}

// Any JSON number, truncated toward zero to an integer. A number outside
// the 64-bit range (1e300, 99999999999999999999) or not finite is refused
// rather than converted: the conversion of such a double is undefined.
inline qint64 requireInt(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        throw JsonTypeError(QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
    }
    const auto outOfRange = [key] {
        return JsonTypeError(QStringLiteral("\"%1\" is out of range").arg(QLatin1String(key)));
    };
    if (it->is_number_float()) {
        const double value = std::trunc(it->get<double>());
        // -2^63 and 2^63 are exactly representable; 2^63 itself does not fit.
        if (!std::isfinite(value) || value < -9223372036854775808.0 || value >= 9223372036854775808.0) {
            throw outOfRange();
        }
        return static_cast<qint64>(value);
    }
    if (it->is_number_unsigned()) {
        const auto value = it->get<quint64>();
        if (value > static_cast<quint64>(std::numeric_limits<qint64>::max())) throw outOfRange();
        return static_cast<qint64>(value);
    }
    return it->get<qint64>();
}

inline QStringList requireStringList(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_array()) {
        throw JsonTypeError(QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key)));
    }
    QStringList out;
    for (const Json& item : *it) {
        if (!item.is_string()) throw JsonTypeError(QStringLiteral("\"%1\" must hold strings").arg(QLatin1String(key)));
        out << QString::fromStdString(item.get<std::string>());
    }
    return out;
}

inline Json optionalText(const std::optional<QString>& value) {
    return value ? Json(value->toStdString()) : Json(nullptr);
}

}  // namespace jsonread
