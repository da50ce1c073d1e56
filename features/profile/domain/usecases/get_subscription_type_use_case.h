// The plan as the account page names it, worked out on the client from the
// profile's plan status and the traffic quota (the server never sends it).
#pragma once

#include "features/profile/domain/entities/limits_entity.h"
#include "features/profile/domain/entities/profile_entity.h"

#include <optional>

enum class SubscriptionType { free, basic, premium, package };

struct GetSubscriptionTypeParams {
    ProfileEntity profile;
    std::optional<LimitsEntity> limits;  // none: no quota was read
};

class GetSubscriptionTypeUseCase {
public:
    // The first rule that matches decides:
    // premium access: premium with an end date or for life, else package
    // with a maximum, else none; basic access: basic; no access level: free
    // unless premium, then premium with a next reset, package with a
    // maximum, else free.
    std::optional<SubscriptionType> call(const GetSubscriptionTypeParams& params) const {
        const UserStatus& status = params.profile.status;
        const bool hasMaximum = params.limits && params.limits->limits.maxUsage.has_value();
        const bool hasNextReset = params.limits && params.limits->limits.nextReset.has_value();
        if (status.accessLevelId == AccessLevel::premium) {
            if (status.activeUntil || status.isLifetime) return SubscriptionType::premium;
            if (hasMaximum) return SubscriptionType::package;
            return std::nullopt;
        }
        if (status.accessLevelId == AccessLevel::basic) return SubscriptionType::basic;
        if (!status.isPremium) return SubscriptionType::free;
        if (hasNextReset) return SubscriptionType::premium;
        if (hasMaximum) return SubscriptionType::package;
        return SubscriptionType::free;
    }
};
