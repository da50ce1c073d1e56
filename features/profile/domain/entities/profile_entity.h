// The signed-in account as the application uses it.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

enum class UserType { customer, developer, system, unknown };
enum class AccessLevel { basic, premium };

// The plan status of the account.
struct UserStatus {
    bool isPremium = false;
    std::optional<QDateTime> activeUntil;
    bool isLifetime = false;
    std::optional<AccessLevel> accessLevelId;

    bool operator==(const UserStatus&) const = default;
};

struct ProfileEntity {
    QString userId;
    QString email;
    bool isVerified = false;
    UserType type = UserType::customer;
    UserStatus status;

    // A copy with another e-mail address.
    ProfileEntity copyWith(QString newEmail) const {
        ProfileEntity copy = *this;
        copy.email = std::move(newEmail);
        return copy;
    }

    bool operator==(const ProfileEntity&) const = default;
};
