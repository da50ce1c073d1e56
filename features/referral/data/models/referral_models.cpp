/*
 * Converts the referral structs to and from ordered JSON. Each `fromJson` first checks that it was
 * given an object and then reads key by key, so the first bad key ends the read with an exception
 * and no half-filled struct gets out. Each `toJson` builds an object whose keys stand in the order
 * of the assignments. ReferralState also compares and prints rewards through DeferredReward's
 * JSON, so a field left out there would go unnoticed by both.
 */
#include "features/referral/data/models/referral_models.h"

#include "core/services/http/json_read.h"

namespace {

using Json = nlohmann::ordered_json;

// The lookup uses `find` because operator[] on a const object is undefined for a missing key. The
// numbers 0 and 1 and the text "true" are refused just like null.
bool requireBool(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_boolean()) {
        throw JsonTypeError(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    }
    return it->get<bool>();
}

// QString holds UTF-16 while the JSON library expects UTF-8, which toStdString produces; `dump`
// would throw on other bytes.
Json text(const QString& value) {
    return Json(value.toStdString());
}

}  // namespace

DeferredReward DeferredReward::fromJson(const Json& json) {
    jsonread::requireObject(json, "deferred reward");
    DeferredReward reward;
    reward.uuid = jsonread::requireString(json, "uuid");
    reward.referrerId = jsonread::requireString(json, "referrer_id");
    reward.rewardPackageId = jsonread::requireString(json, "reward_package_id");
    reward.status = jsonread::requireString(json, "status");
    reward.expiresAt = jsonread::optionalString(json, "expires_at");
    reward.claimedAt = jsonread::optionalString(json, "claimed_at");
    reward.createdAt = jsonread::requireString(json, "created_at");
    return reward;
}

Json DeferredReward::toJson() const {
    Json json = Json::object();
    json["uuid"] = text(uuid);
    json["referrer_id"] = text(referrerId);
    json["reward_package_id"] = text(rewardPackageId);
    json["status"] = text(status);
    json["expires_at"] = jsonread::optionalText(expiresAt);
    json["claimed_at"] = jsonread::optionalText(claimedAt);
    json["created_at"] = text(createdAt);
    return json;
}

GetDeferredRewardsResponse GetDeferredRewardsResponse::fromJson(const Json& json) {
    jsonread::requireObject(json, "deferred rewards data");
    auto list = json.find("deferred_rewards");
    if (list == json.end() || !list->is_array()) {
        throw JsonTypeError(QStringLiteral("\"deferred_rewards\" must be a list"));
    }
    GetDeferredRewardsResponse response;
    // One malformed reward fails the whole list: its exception leaves the loop and the response
    // built so far is dropped.
    for (const Json& item : *list) response.deferredRewards.append(DeferredReward::fromJson(item));
    return response;
}

Json GetDeferredRewardsResponse::toJson() const {
    Json list = Json::array();
    for (const DeferredReward& reward : deferredRewards) list.push_back(reward.toJson());
    Json json = Json::object();
    json["deferred_rewards"] = std::move(list);
    return json;
}

Json ApplyReferralCodeRequest::toJson() const {
    Json json = Json::object();
    // Presence decides, not content: a present but empty text is still sent as "".
    if (referralCode) json["referral_code"] = text(*referralCode);
    if (referrerUserId) json["referrer_user_id"] = text(*referrerUserId);
    return json;
}

ApplyReferralCodeResponse ApplyReferralCodeResponse::fromJson(const Json& json) {
    jsonread::requireObject(json, "apply referral data");
    ApplyReferralCodeResponse response;
    response.success = requireBool(json, "success");
    response.referrerPackageId = jsonread::requireString(json, "referrer_package_id");
    response.referredPackageId = jsonread::requireString(json, "referred_package_id");
    response.referrerId = jsonread::optionalString(json, "referrer_id");
    return response;
}

Json ApplyReferralCodeResponse::toJson() const {
    Json json = Json::object();
    json["success"] = success;
    json["referrer_package_id"] = text(referrerPackageId);
    json["referred_package_id"] = text(referredPackageId);
    json["referrer_id"] = jsonread::optionalText(referrerId);
    return json;
}
