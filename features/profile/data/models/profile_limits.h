// The data of GET "/v1/profile/limits" as the backend sends it.
#pragma once

#include "features/profile/domain/entities/limits_entity.h"

#include <nlohmann/json.hpp>

namespace profilemodels {

// A required JSON boolean; raises JsonTypeError otherwise.
bool requireBool(const nlohmann::ordered_json& object, const char* key);
// An ISO-8601 date-time text, or none when absent or null (without a zone
// designator it is local time); an unparsable text raises JsonTypeError.
std::optional<QDateTime> optionalDateTime(const nlohmann::ordered_json& object, const char* key);

// "current_usage" a required number (a fraction is truncated toward zero),
// "max_usage" a number or absent/null, "next_reset" an ISO-8601 date-time
// text or absent/null (without a zone designator it is local time). A missing
// required key, a value of another type or an unparsable date-time raises
// JsonTypeError.
Limit limitFromJson(const nlohmann::ordered_json& json);

}  // namespace profilemodels

struct ProfileLimits {
    bool isOnline = false;
    bool isSuspended = false;
    Limit limits;

    // "is_online" and "is_suspended" required booleans, "limits" a required
    // object read as a Limit; raises JsonTypeError otherwise.
    static ProfileLimits fromJsonModel(const nlohmann::ordered_json& json);

    LimitsEntity toEntity() const { return LimitsEntity{isOnline, isSuspended, limits}; }
};
