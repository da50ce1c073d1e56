// The login form's rules for "Log in" and for when the inputs start checking
// themselves, driven by text changes and focus changes of the two inputs.
#include "features/auth/presentation/email_login_mixin.h"

#include <QSignalSpy>
#include <QTest>
#include "support/test_main.h"

namespace tst_login_form {

class TstLoginForm : public QObject {
    Q_OBJECT

    // One step: "email=<text>", "password=<text>", "email+" / "email-"
    // (the e-mail input gains / loses the focus), "password+" / "password-".
    static void apply(EmailLoginMixin& form, const QString& step) {
        if (step.startsWith(QStringLiteral("email="))) {
            form.setEmail(step.mid(6));
        } else if (step.startsWith(QStringLiteral("password="))) {
            form.setPassword(step.mid(9));
        } else if (step == QStringLiteral("email+") || step == QStringLiteral("email-")) {
            form.emailFocusChanged(step.endsWith(QLatin1Char('+')));
        } else if (step == QStringLiteral("password+") || step == QStringLiteral("password-")) {
            form.passwordFocusChanged(step.endsWith(QLatin1Char('+')));
        } else {
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }

private slots:
    void loginButtonAndChecking_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("areFieldsValid");
        QTest::addColumn<bool>("autovalidate");
        QTest::newRow("on entry") << QStringList{} << false << false;
        QTest::newRow("one character, no password") << QStringList{"email+", "email=a"} << true << false;
        QTest::newRow("blanks only") << QStringList{"email+", "email=  \t"} << false << false;
        QTest::newRow("address cleared") << QStringList{"email=a", "password=secret", "email="} << false << false;
        QTest::newRow("password cleared") << QStringList{"email=a", "password=secret", "password="} << true << false;
        QTest::newRow("password alone") << QStringList{"password=secret"} << false << false;
        // Moving from the address to the password: the address's loss of
        // focus switches the checking on, so the password's focus rule no
        // longer applies.
        QTest::newRow("address, then to the password")
            << QStringList{"email+", "email=a", "email-", "password+"} << true << true;
        // The password input takes the focus before the address has ever
        // lost it (the address filled in without its own focus).
        QTest::newRow("password focused first, empty") << QStringList{"email=a", "password+"} << false << false;
        QTest::newRow("password focused first, typed")
            << QStringList{"email=a", "password=secret", "password+"} << true << false;
        QTest::newRow("password focused first, blank address")
            << QStringList{"email= ", "password=secret", "password+"} << false << false;
        QTest::newRow("password focus then typing follows the address")
            << QStringList{"email=a", "password+", "password=x"} << true << false;
        QTest::newRow("password loses the focus") << QStringList{"email=a", "password+", "password-"} << false << true;
        // Once checking, focus changes change nothing.
        QTest::newRow("focus rules end with the first loss")
            << QStringList{"email+", "email-", "email=a", "password+"} << true << true;
        QTest::newRow("checking stays on") << QStringList{"email+", "email-", "email+"} << false << true;
        QTest::newRow("a gain of focus does not switch checking on")
            << QStringList{"email+", "password+"} << false << false;
    }

    void loginButtonAndChecking() {
        QFETCH(QStringList, steps);
        QFETCH(bool, areFieldsValid);
        QFETCH(bool, autovalidate);
        EmailLoginMixin form;
        for (const QString& step : steps) apply(form, step);
        QCOMPARE(form.areFieldsValid(), areFieldsValid);
        QCOMPARE(form.autovalidate(), autovalidate);
    }

    // The page rebuilds only on real changes: a signal per change of the flag.
    void signalsOnlyOnChange() {
        EmailLoginMixin form;
        QSignalSpy valid(&form, &EmailLoginMixin::areFieldsValidChanged);
        QSignalSpy checking(&form, &EmailLoginMixin::autovalidateChanged);
        form.setEmail(QStringLiteral("a"));
        form.setEmail(QStringLiteral("ab"));
        form.setPassword(QStringLiteral("x"));
        QCOMPARE(valid.count(), 1);
        form.emailFocusChanged(false);
        form.passwordFocusChanged(false);
        form.emailFocusChanged(false);
        QCOMPARE(checking.count(), 1);
    }
};

NORVANE_TEST_GUILESS_MAIN(TstLoginForm)

}  // namespace tst_login_form
#include "tst_login_form.moc"
