// The answer to the policy acceptance: which of the policies the backend
// now holds as accepted (the bandwidth policy is not reported back).
#pragma once

#include <nlohmann/json.hpp>

struct AcceptPrivacyPolicyResponse {
    bool isAcceptedTos = false;
    bool isAcceptedPrivacyPolicy = false;

    // Both keys required, both booleans; other keys are ignored. Raises
    // JsonTypeError otherwise.
    static AcceptPrivacyPolicyResponse fromJson(const nlohmann::ordered_json& json);
    // The envelope's "data": must be a JSON object.
    static AcceptPrivacyPolicyResponse fromJsonModel(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    bool operator==(const AcceptPrivacyPolicyResponse&) const = default;
};
