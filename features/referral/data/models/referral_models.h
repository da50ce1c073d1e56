// Wire formats of the two referral calls. Reading is strict: a required key
// that is missing or null, or a value of another type, raises JsonTypeError;
// nothing is converted or defaulted.
#pragma once

#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

// One reward earned through an invitation. The times stay the server's texts.
struct DeferredReward {
    QString uuid;
    QString referrerId;
    QString rewardPackageId;
    QString status;
    std::optional<QString> expiresAt;
    std::optional<QString> claimedAt;
    QString createdAt;

    static DeferredReward fromJson(const nlohmann::ordered_json& json);
    // All seven keys in field order; an absent optional value is null.
    nlohmann::ordered_json toJson() const;
};

// The data of GET "/v1/referral/deferred_rewards".
struct GetDeferredRewardsResponse {
    QList<DeferredReward> deferredRewards;  // the server's order

    static GetDeferredRewardsResponse fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
};

// The body of POST "/v1/referral/apply".
struct ApplyReferralCodeRequest {
    std::optional<QString> referralCode;
    std::optional<QString> referrerUserId;

    // "referral_code", then "referrer_user_id", each only when present;
    // with neither the empty object.
    nlohmann::ordered_json toJson() const;
};

// The data of POST "/v1/referral/apply". A "success" of false is still a
// successful read.
struct ApplyReferralCodeResponse {
    bool success = false;
    QString referrerPackageId;
    QString referredPackageId;
    std::optional<QString> referrerId;

    static ApplyReferralCodeResponse fromJson(const nlohmann::ordered_json& json);
    // All four keys; an absent "referrer_id" is null.
    nlohmann::ordered_json toJson() const;
};
