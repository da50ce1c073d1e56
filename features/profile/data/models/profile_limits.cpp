/*
 * Reads the limits answer into typed values and supplies the boolean and date-time readers that
 * the profile model uses as well. ProfileLimits::fromJsonModel takes the two flags and hands the
 * nested object to limitFromJson, which fits the numbers into 64 bits through toInt64. A bad value
 * raises an exception, so a caller gets a complete object or none.
 */
#include "features/profile/data/models/profile_limits.h"

#include "core/services/http/json_read.h"

#include <cmath>
#include <limits>

using Json = nlohmann::ordered_json;

// Nothing is coerced: 0, 1, "true" and null all raise the error, as does a missing key.
bool profilemodels::requireBool(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) {
        throw JsonTypeError(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    }
    return it->get<bool>();
}

namespace {

// A JSON number as a 64-bit integer, a fraction truncated toward zero; a
// number outside the 64-bit range (or not finite) is refused rather than
// wrapped.
qint64 toInt64(const Json& value, const char* key) {
    // is_number_integer() is also true for unsigned values, hence the second test. The parser
    // stores non-negative integers as unsigned, so a plain 5 takes the next branch and -5 this
    // one.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<qint64>();
    if (value.is_number_unsigned()) {
        auto v = value.get<quint64>();
        // A larger value, such as 9223372036854775808, falls through to the out-of-range error at
        // the end.
        if (v <= static_cast<quint64>(std::numeric_limits<qint64>::max())) return static_cast<qint64>(v);
    } else if (value.is_number_float()) {
        // Gives -2 for -2.7. The range is tested before the cast because converting a double that
        // does not fit is undefined behaviour.
        double v = std::trunc(value.get<double>());
        // 2^63 is exactly representable; anything at or past it does not fit.
        if (std::isfinite(v) && v >= -9223372036854775808.0 && v < 9223372036854775808.0) return static_cast<qint64>(v);
    } else {
        throw JsonTypeError(QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
    }
    throw JsonTypeError(QStringLiteral("\"%1\" is out of range").arg(QLatin1String(key)));
}

}  // namespace

std::optional<QDateTime> profilemodels::optionalDateTime(const Json& object, const char* key) {
    std::optional<QString> text = jsonread::optionalString(object, key);
    if (!text) return std::nullopt;
    QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
    // fromString reports a failure as an invalid value, not an exception, so it has to be checked
    // here.
    if (!parsed.isValid()) {
        throw JsonTypeError(QStringLiteral("\"%1\" is not an ISO-8601 date-time").arg(QLatin1String(key)));
    }
    return parsed;
}

Limit profilemodels::limitFromJson(const Json& json) {
    jsonread::requireObject(json, "limits");
    Limit limit;
    auto current = json.find("current_usage");
    if (current == json.end() || current->is_null())
        throw JsonTypeError(QStringLiteral("\"current_usage\" must be a number"));
    limit.currentUsage = toInt64(*current, "current_usage");
    auto max = json.find("max_usage");
    // Absent or null leaves the default of Limit in place, while a 0 that was sent is stored as 0.
    if (max != json.end() && !max->is_null()) limit.maxUsage = toInt64(*max, "max_usage");
    limit.nextReset = profilemodels::optionalDateTime(json, "next_reset");
    return limit;
}

ProfileLimits ProfileLimits::fromJsonModel(const Json& json) {
    jsonread::requireObject(json, "profile limits");
    ProfileLimits result;
    result.isOnline = profilemodels::requireBool(json, "is_online");
    result.isSuspended = profilemodels::requireBool(json, "is_suspended");
    auto limits = json.find("limits");
    if (limits == json.end()) throw JsonTypeError(QStringLiteral("\"limits\" must be a JSON object"));
    result.limits = profilemodels::limitFromJson(*limits);
    return result;
}
