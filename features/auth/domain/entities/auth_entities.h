// What the login and registration screens hand to the account calls.
#pragma once

#include <QString>

#include <optional>

struct LoginEntity {
    QString email;
    QString password;
    bool operator==(const LoginEntity&) const = default;
};

struct SignUpEntity {
    QString email;
    QString password;
    std::optional<QString> referralCode;
    std::optional<QString> referrerUserId;
    bool operator==(const SignUpEntity&) const = default;
};
