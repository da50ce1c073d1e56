/*
 * Converts the profile and its nested status between JSON and the Qt-based types, in both
 * directions. Reading is strict: a bad value raises JsonTypeError and no half-filled object gets
 * out. The user type is the exception and falls back to customer. ordered_json keeps keys in the
 * order of insertion, so the order of the assignments is the order in the output.
 */
#include "features/profile/data/models/profile.h"

#include "core/services/http/json_read.h"
#include "features/profile/data/models/profile_limits.h"

using Json = nlohmann::ordered_json;

namespace {

// Absent and null give no level. Any other value that is not one of the two names reaches the
// throw, be it "gold" or 3, and the whole profile is then refused. A new level has to be added
// here and in userStatusToJson, which writes whatever is not basic as "premium".
std::optional<AccessLevel> accessLevelFromJson(const Json& object) {
    auto it = object.find("access_level_id");
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) {
        const std::string value = it->get<std::string>();
        if (value == "basic") return AccessLevel::basic;
        if (value == "premium") return AccessLevel::premium;
    }
    throw JsonTypeError(QStringLiteral("\"access_level_id\" must be \"basic\" or \"premium\""));
}

// Writes milliseconds, the same format that optionalDateTime parses.
Json optionalDateTimeJson(const std::optional<QDateTime>& value) {
    return value ? Json(value->toString(Qt::ISODateWithMs).toStdString()) : Json(nullptr);
}

}  // namespace

QString profilemodels::userTypeName(UserType type) {
    switch (type) {
    case UserType::customer: return QStringLiteral("customer");
    case UserType::developer: return QStringLiteral("developer");
    case UserType::system: return QStringLiteral("system");
    case UserType::unknown: return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return QStringLiteral("customer");
}

UserType profilemodels::userTypeFromJson(const Json& value) {
    if (!value.is_string()) return UserType::customer;
    const QString name = QString::fromStdString(value.get<std::string>());
    // Looks the name up through userTypeName, so the spellings stand in one place. A new type must
    // join this list too, or it reads as customer. The comparison is case-sensitive: "Developer"
    // gives customer.
    for (UserType type : {UserType::customer, UserType::developer, UserType::system, UserType::unknown}) {
        if (userTypeName(type) == name) return type;
    }
    return UserType::customer;
}

UserStatus profilemodels::userStatusFromJson(const Json& json) {
    jsonread::requireObject(json, "status");
    UserStatus status;
    status.isPremium = requireBool(json, "is_premium");
    status.activeUntil = optionalDateTime(json, "active_until");
    status.isLifetime = requireBool(json, "is_lifetime");
    status.accessLevelId = accessLevelFromJson(json);
    return status;
}

Json profilemodels::userStatusToJson(const UserStatus& status) {
    Json json = Json::object();
    json["is_premium"] = status.isPremium;
    json["active_until"] = optionalDateTimeJson(status.activeUntil);
    json["is_lifetime"] = status.isLifetime;
    json["access_level_id"] =
        status.accessLevelId ? Json(*status.accessLevelId == AccessLevel::basic ? "basic" : "premium") : Json(nullptr);
    return json;
}

Profile Profile::fromJsonModel(const Json& json) {
    jsonread::requireObject(json, "profile");
    Profile profile;
    profile.userId = jsonread::requireString(json, "user_id");
    profile.email = jsonread::requireString(json, "email");
    profile.isVerified = profilemodels::requireBool(json, "is_verified");
    auto type = json.find("type");
    // Only the missing key is handled here, as end() must not be dereferenced; a null goes on to
    // userTypeFromJson, which turns every non-string into customer.
    profile.type = type == json.end() ? UserType::customer : profilemodels::userTypeFromJson(*type);
    auto status = json.find("status");
    // Covers the missing key alone. A status that is present but not an object is refused by the
    // check at the start of userStatusFromJson.
    if (status == json.end()) throw JsonTypeError(QStringLiteral("\"status\" must be a JSON object"));
    profile.status = profilemodels::userStatusFromJson(*status);
    return profile;
}

Json Profile::toJson() const {
    Json json = Json::object();
    json["user_id"] = userId.toStdString();
    json["email"] = email.toStdString();
    json["is_verified"] = isVerified;
    json["type"] = profilemodels::userTypeName(type).toStdString();
    json["status"] = profilemodels::userStatusToJson(status);
    return json;
}

Json profilemodels::changePasswordToJson(const ChangePasswordModel& model) {
    Json json = Json::object();
    json["current_password"] = model.currentPassword.toStdString();
    json["new_password"] = model.newPassword.toStdString();
    json["confirm_password"] = model.confirmPassword.toStdString();
    return json;
}
