// The rules for e-mail addresses and passwords of the account screens. A
// validator answers no text when the input is acceptable, else the error
// text to show under the field, in the current language (S::current()).
// The QML face (singletons EmailValidator and PasswordValidator) answers ""
// for an acceptable input.
#pragma once

#include <QQmlEngine>

#include <QObject>
#include <QString>

#include <optional>

namespace credentials {

// Trimmed at both ends of every Unicode white-space character and the
// byte-order mark, as the fields trim an address before checking and sending it.
QString trimmed(const QString& text);
// The e-mail pattern matches the whole text (the text is not trimmed here).
bool matchesEmailPattern(const QString& text);

}  // namespace credentials

class EmailValidator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Any non-blank text.
    static std::optional<QString> validateEmailIsEntered(const std::optional<QString>& text);
    // Trims, then: empty, no "@", or not the whole address pattern.
    static std::optional<QString> validateEmail(const std::optional<QString>& text);

    Q_INVOKABLE QString isEnteredError(const QString& text) const {
        return validateEmailIsEntered(text).value_or(QString());
    }
    Q_INVOKABLE QString emailError(const QString& text) const { return validateEmail(text).value_or(QString()); }
    // The form the screens send: trimmed and in lower case.
    Q_INVOKABLE QString normalized(const QString& text) const { return credentials::trimmed(text).toLower(); }
};

class PasswordValidator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr int kMinCodePoints = 8;
    static constexpr int kMaxUtf8Bytes = 72;

    using QObject::QObject;

    // On the text as typed: empty, fewer than 8 code points, more than 72
    // bytes in UTF-8.
    static std::optional<QString> validatePassword(const std::optional<QString>& text);
    // The repetition must equal the password exactly.
    static std::optional<QString> validateRepeat(const QString& repeat, const QString& password);

    Q_INVOKABLE QString passwordError(const QString& text) const { return validatePassword(text).value_or(QString()); }
    Q_INVOKABLE QString repeatError(const QString& repeat, const QString& password) const {
        return validateRepeat(repeat, password).value_or(QString());
    }
};
