// The data of GET "/v1/profile" and the body of the password change, as the
// backend reads and writes them.
#pragma once

#include "features/profile/domain/entities/change_password_model.h"
#include "features/profile/domain/entities/profile_entity.h"

#include <QString>

#include <nlohmann/json.hpp>

namespace profilemodels {

// "is_premium" a required boolean, "active_until" an ISO-8601 date-time or
// absent/null, "is_lifetime" a required boolean, "access_level_id" "basic",
// "premium" or absent/null; anything else raises JsonTypeError.
UserStatus userStatusFromJson(const nlohmann::ordered_json& json);
nlohmann::ordered_json userStatusToJson(const UserStatus& status);

// The JSON string of a user type; a value outside the four reads as customer.
QString userTypeName(UserType type);
UserType userTypeFromJson(const nlohmann::ordered_json& value);

}  // namespace profilemodels

struct Profile {
    QString userId;
    QString email;
    bool isVerified = false;
    UserType type = UserType::customer;
    UserStatus status;

    // "user_id" and "email" required texts, "is_verified" a required
    // boolean, "type" optional (absent, null or unknown: customer), "status"
    // a required object; raises JsonTypeError otherwise.
    static Profile fromJsonModel(const nlohmann::ordered_json& json);
    // The same keys in the same order; absent values null.
    nlohmann::ordered_json toJson() const;

    ProfileEntity toEntity() const { return ProfileEntity{userId, email, isVerified, type, status}; }
};

namespace profilemodels {

// The body of the password change: {"current_password", "new_password",
// "confirm_password"} in this order.
nlohmann::ordered_json changePasswordToJson(const ChangePasswordModel& model);

}  // namespace profilemodels
