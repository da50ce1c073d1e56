// The sign-in tokens as the backend sends them and as they are stored.
#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

struct TokenModel {
    QString accessToken;
    QString refreshToken;
    std::optional<QString> tokenType;
    bool requireChallenge = false;

    // Requires a JSON object: "access_token" and "refresh_token" texts,
    // "require_challenge" true/false (absent or null: false), "token_type"
    // optional text. A wrong type raises JsonTypeError.
    static TokenModel fromJsonModel(const nlohmann::ordered_json& json);
    // The keys in the order above; "token_type" left out when none.
    nlohmann::ordered_json toJson() const;
    // Compact JSON text (the stored form).
    QString toJsonText() const;

    // Whether both tokens can go into a header as they are: visible ASCII
    // only, so no blank and no control character (CR, LF, NUL, ...) that
    // would end the header or add another.
    bool hasHeaderSafeTokens() const;
    static bool isHeaderSafe(const QString& token);

    bool operator==(const TokenModel&) const = default;
};
