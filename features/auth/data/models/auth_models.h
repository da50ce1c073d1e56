// Wire forms of the login (form-encoded) and the registration (JSON).
#pragma once

#include "features/auth/domain/entities/auth_entities.h"

#include <nlohmann/json.hpp>

// Converts the domain's sign-in entities into the request bodies the backend expects. `fromEntity`
// copies the fields and `toJson` adds the constant ones. The ordered JSON type keeps keys in
// insertion order, so the order of the assignments is the order on the wire.
struct LoginModel {
    QString username;
    QString password;

    // The entity's email becomes the username, since the login form has no email key.
    static LoginModel fromEntity(const LoginEntity& entity) { return {entity.email, entity.password}; }

    // "grand_type" = "password", "username", "password", "scope" = "",
    // "client_id" and "client_secret" without value (bare keys in the form).
    nlohmann::ordered_json toJson() const {
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        json["grand_type"] = "password";
        json["username"] = username.toStdString();
        json["password"] = password.toStdString();
        json["scope"] = "";
        // Null and the empty string differ here: `scope` above has an empty value, while these two
        // have none.
        json["client_id"] = nullptr;
        json["client_secret"] = nullptr;
        return json;
    }
};

struct SignUpModel {
    QString email;
    QString password;
    std::optional<QString> referralCode;
    std::optional<QString> referrerUserId;

    static SignUpModel fromEntity(const SignUpEntity& e) {
        return {e.email, e.password, e.referralCode, e.referrerUserId};
    }

    // The nine keys, always all present.
    nlohmann::ordered_json toJson() const {
        // Keeps absent and empty apart: no value gives null, "AB12" gives "AB12", and an empty
        // string stays an empty string.
        auto text = [](const std::optional<QString>& v) {
            return v ? nlohmann::ordered_json(v->toStdString()) : nlohmann::ordered_json(nullptr);
        };
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        json["email"] = email.toStdString();
        json["password"] = password.toStdString();
        json["first_name"] = nullptr;
        json["last_name"] = nullptr;
        // Both acceptances are constants, as the model has no field for them; building this body
        // always states that the user accepted.
        json["is_accepted_privacy_policy"] = true;
        json["is_accepted_tos"] = true;
        json["device"] = nullptr;
        json["referral_code"] = text(referralCode);
        json["referrer_user_id"] = text(referrerUserId);
        return json;
    }
};
