// The login form's own state: whether "Log in" is enabled
// (`areFieldsValid`) and whether the inputs check themselves
// (`autovalidate`), driven by the texts and the focus changes of the two
// inputs. The page binds `email` and `password` to the inputs' texts and
// reports each focus change.
//
// - A change of either text: the button follows the address alone (any
//   non-blank text); the password plays no part.
// - The first loss of focus of either input switches `autovalidate` on for
//   good; from then on focus changes change nothing.
// - Until then, every focus change of the password input also enables the
//   button exactly when the address is non-blank and the password is not
//   empty.
#pragma once

#include <QQmlEngine>

#include <QObject>
#include <QString>

class EmailLoginMixin : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)
    Q_PROPERTY(bool areFieldsValid READ areFieldsValid NOTIFY areFieldsValidChanged)
    Q_PROPERTY(bool autovalidate READ autovalidate NOTIFY autovalidateChanged)

public:
    using QObject::QObject;

    QString email() const { return m_email; }
    QString password() const { return m_password; }
    bool areFieldsValid() const { return m_areFieldsValid; }
    bool autovalidate() const { return m_autovalidate; }

    void setEmail(const QString& email);
    void setPassword(const QString& password);
    Q_INVOKABLE void emailFocusChanged(bool hasFocus);
    Q_INVOKABLE void passwordFocusChanged(bool hasFocus);

signals:
    void emailChanged();
    void passwordChanged();
    void areFieldsValidChanged();
    void autovalidateChanged();

private:
    void emailControllerListener();
    void setValid(bool valid);
    void startAutovalidate();

    QString m_email;
    QString m_password;
    bool m_areFieldsValid = false;
    bool m_autovalidate = false;
};
