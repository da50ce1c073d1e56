/*
 * Reads and writes the acceptance answer strictly, so a malformed reply raises an error and is
 * never taken as a refusal.
 */
#include "features/accept_privacy_policy/data/models/accept_privacy_policy_response.h"

#include "core/services/http/json_read.h"

using Json = nlohmann::ordered_json;

namespace {

bool requireBool(const Json& object, const char* key) {
    auto it = object.find(key);
    // No conversion is attempted: 1, "true" and null are rejected just like a missing key.
    if (it == object.end() || !it->is_boolean()) {
        throw JsonTypeError(QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
    }
    return it->get<bool>();
}

}  // namespace

AcceptPrivacyPolicyResponse AcceptPrivacyPolicyResponse::fromJson(const Json& json) {
    return {requireBool(json, "is_accepted_tos"), requireBool(json, "is_accepted_privacy_policy")};
}

AcceptPrivacyPolicyResponse AcceptPrivacyPolicyResponse::fromJsonModel(const Json& json) {
    // Checked first so that a non-object is reported as such, not as a missing key.
    jsonread::requireObject(json, "policy acceptance");
    return fromJson(json);
}

Json AcceptPrivacyPolicyResponse::toJson() const {
    return Json{{"is_accepted_tos", isAcceptedTos}, {"is_accepted_privacy_policy", isAcceptedPrivacyPolicy}};
}
