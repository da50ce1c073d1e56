/*
 * Turns text edits and focus changes into the form's two flags. Setters return early on an equal
 * value, so a change signal means a real change and a two-way binding settles.
 */
#include "features/auth/presentation/email_login_mixin.h"

#include "features/auth/presentation/validators/credential_validators.h"

void EmailLoginMixin::setEmail(const QString& email) {
    if (email == m_email) return;
    m_email = email;
    emit emailChanged();
    emailControllerListener();
}

void EmailLoginMixin::setPassword(const QString& password) {
    if (password == m_password) return;
    m_password = password;
    emit passwordChanged();
    emailControllerListener();
}

void EmailLoginMixin::emailFocusChanged(bool hasFocus) {
    if (m_autovalidate) return;
    if (!hasFocus) startAutovalidate();
}

void EmailLoginMixin::passwordFocusChanged(bool hasFocus) {
    if (m_autovalidate) return;
    // The validator answers an error text or nothing, so the negation means a non-blank address.
    // With "a@b" and no password, typing gave true, and this focus change sets false.
    setValid(!EmailValidator::validateEmailIsEntered(m_email) && !m_password.isEmpty());
    if (!hasFocus) startAutovalidate();
}

void EmailLoginMixin::emailControllerListener() {
    setValid(!EmailValidator::validateEmailIsEntered(m_email));
}

void EmailLoginMixin::setValid(bool valid) {
    if (valid == m_areFieldsValid) return;
    m_areFieldsValid = valid;
    emit areFieldsValidChanged();
}

void EmailLoginMixin::startAutovalidate() {
    m_autovalidate = true;
    emit autovalidateChanged();
}
