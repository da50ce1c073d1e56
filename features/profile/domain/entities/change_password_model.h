// The password change as the change password screen fills it: the current
// password, the new one and its repetition, each exactly as typed. Its
// written form is in data/models/profile.h.
#pragma once

#include <QString>

struct ChangePasswordModel {
    QString currentPassword;
    QString newPassword;
    QString confirmPassword;
};
