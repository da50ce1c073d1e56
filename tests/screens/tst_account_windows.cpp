// The signed-out screens and the two credential screens in a real window, in
// English and Arabic: a fresh data folder lands on welcome; "Log in" leads to
// the login screen, whose inputs start checking at the first loss of focus;
// a wrong password shows the backend's text in the error dialog; a
// mixed-case address with blanks signs in as its trimmed lower-case form, to
// the dashboard and then the main screen; registration keeps "Sign up"
// disabled until the three boxes are ticked, a sentence opens its legal page
// in the system browser and coming back keeps the ticks; the reset disables
// its button after sending and offers the resend line; change e-mail and
// change password keep Update disabled until valid and show the backend's
// refusal; a sign-out returns to the login screen. Passwords stay masked on
// screen and reach no file of the data folder (log, preferences).
#include "tests/screens/browser_catcher.h"
#include "tests/screens/screen_harness.h"

#include "build_settings.h"
#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "features/profile/domain/usecases/profile_use_cases.h"
#include "l10n/s.h"
#include "tests/support/coro.h"

#include <QDirIterator>
#include <QTest>
#include "support/test_main.h"

namespace tst_account_windows {

using screens::HarnessOptions;
using screens::BrowserCatcher;
using screens::ScreenHarness;

namespace {

const QString kEmail = QStringLiteral("window@norvane.test");
const QString kPassword = QStringLiteral("window-password");

// The files of the harness's data folder that hold `secret` (UTF-8).
QStringList filesHolding(const QString& secret) {
    QStringList found;
    QDirIterator it(QString::fromLocal8Bit(qgetenv("LOCALAPPDATA")), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret.toUtf8())) found << file.fileName();
    }
    return found;
}

}  // namespace

class TstAccountWindows : public QObject {
    Q_OBJECT

    BrowserCatcher m_urls;

    static void languages() { screens::addLanguageRows(); }

    static HarnessOptions signedOut(const QString& language) {
        HarnessOptions options;
        options.language = language;
        options.signedIn = false;
        options.dashboardSeen = false;
        options.standInNetwork = false;
        return options;
    }

    static bool enabled(ScreenHarness& h, const QString& name) {
        QQuickItem* item = h.find(name);
        return item && item->isEnabled();
    }

    static QString errorShown(ScreenHarness& h) { return h.text(QStringLiteral("errorMessage")); }

    // A tap outside the card closes the error dialog.
    static void closeError(ScreenHarness& h) {
        h.clickAt(QPointF(h.window()->width() / 2.0, h.window()->height() - 4));
        QTRY_VERIFY(errorShown(h).isEmpty());
    }

    // Selects everything in the input and deletes it, by keys.
    static void clear(ScreenHarness& h, const QString& name, const char* part = nullptr) {
        QQuickItem* input = h.textInput(name, part);
        QVERIFY(input);
        input->forceActiveFocus();
        h.key(Qt::Key_A, Qt::ControlModifier);
        h.key(Qt::Key_Backspace);
        QCOMPARE(input->property("text").toString(), QString());
    }

    // A real click on a row's check box.
    static bool tick(ScreenHarness& h, const QString& row) {
        QQuickItem* rowItem = h.find(row);
        auto* box = rowItem ? rowItem->property("box").value<QQuickItem*>() : nullptr;
        if (!box) return false;
        return h.clickAt(box->mapToScene(QPointF(box->width() / 2, box->height() / 2)));
    }

    static bool checked(ScreenHarness& h, const QString& row) {
        QQuickItem* rowItem = h.find(row);
        auto* box = rowItem ? rowItem->property("box").value<QQuickItem*>() : nullptr;
        return box && box->property("checked").toBool();
    }

    // The password input shows bullets, never the typed text.
    static void verifyMasked(ScreenHarness& h, const QString& name, const char* part, const QString& typed) {
        QQuickItem* input = h.textInput(name, part);
        QVERIFY(input);
        QCOMPARE(input->property("text").toString(), typed);
        QCOMPARE(input->property("echoMode").toInt(), 2);  // TextInput.Password
        QVERIFY(!input->property("displayText").toString().contains(typed));
    }

private slots:
    void initTestCase() { m_urls.install(); }
    void cleanupTestCase() { m_urls.uninstall(); }

    void init() { m_urls.urls.clear(); }

    void signInFromWelcome_data() { languages(); }
    void signInFromWelcome() {
        QFETCH(QString, language);
        ScreenHarness h(signedOut(language));
        devbackend::Account account;
        account.email = kEmail;
        account.password = kPassword;
        h.backend().addAccount(account);
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("welcome")));
        QCOMPARE(h.mirrored(), language == QStringLiteral("ar"));
        QVERIFY(h.click(QStringLiteral("loginTextButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("login-by-email")));
        QVERIFY(h.waitFor(QStringLiteral("loginEmail")));
        QVERIFY(!enabled(h, QStringLiteral("loginButton")));

        // The password input first: "Log in" stays disabled, and leaving it
        // makes the blank address show its error at once.
        QVERIFY(h.type(QStringLiteral("loginPassword"), QStringLiteral("x"), "passwordInput"));
        QVERIFY(!enabled(h, QStringLiteral("loginButton")));
        QCOMPARE(h.find(QStringLiteral("loginEmail"))->property("errorText").toString(), QString());
        QVERIFY(h.click(QStringLiteral("loginEmail")));
        QTRY_COMPARE(h.find(QStringLiteral("loginEmail"))->property("errorText").toString(),
                     S::current().fieldsErrorsEmailIsEmpty());
        clear(h, QStringLiteral("loginPassword"), "passwordInput");

        // One character of address is enough for the button.
        QVERIFY(h.type(QStringLiteral("loginEmail"), QStringLiteral("w")));
        QVERIFY(enabled(h, QStringLiteral("loginButton")));
        clear(h, QStringLiteral("loginEmail"));
        QVERIFY(!enabled(h, QStringLiteral("loginButton")));

        // A wrong password: the error dialog with the backend's text; the
        // form keeps its texts.
        QVERIFY(h.type(QStringLiteral("loginEmail"), kEmail));
        QVERIFY(h.type(QStringLiteral("loginPassword"), QStringLiteral("not-the-password"), "passwordInput"));
        verifyMasked(h, QStringLiteral("loginPassword"), "passwordInput", QStringLiteral("not-the-password"));
        QVERIFY(h.click(QStringLiteral("loginButton")));
        QTRY_COMPARE(errorShown(h), QStringLiteral("Incorrect e-mail or password"));
        closeError(h);
        QCOMPARE(h.textInput(QStringLiteral("loginEmail"))->property("text").toString(), kEmail);
        // The address starts where the reading direction starts: at the
        // right on the Arabic screen, although it is Latin text.
        const int start = language == QStringLiteral("ar") ? Qt::AlignRight : Qt::AlignLeft;
        QCOMPARE(h.textInput(QStringLiteral("loginEmail"))->property("effectiveHorizontalAlignment").toInt(), start);

        // A mixed-case address with blanks around it signs in as its
        // trimmed lower-case form; the password is sent as typed.
        clear(h, QStringLiteral("loginEmail"));
        clear(h, QStringLiteral("loginPassword"), "passwordInput");
        h.backend().clearRequests();
        QVERIFY(h.type(QStringLiteral("loginEmail"), QStringLiteral("  Window@Norvane.TEST ")));
        QVERIFY(h.type(QStringLiteral("loginPassword"), kPassword, "passwordInput"));
        h.key(Qt::Key_Return);
        QVERIFY(h.waitForRoute(QStringLiteral("dashboard")));
        const auto logins = h.backend().requests("POST", QStringLiteral("/v1/auth/login"));
        QCOMPARE(logins.size(), 1);
        const auto fields = logins.first().formFields();
        QCOMPARE(fields.at(1).second, std::optional<QString>(kEmail));
        QVERIFY(h.click(QStringLiteral("dashboardContinue")));
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        // The scan reaches the log and the preferences, which hold no password.
        QTRY_VERIFY(!filesHolding(QStringLiteral("LoginByEmailBloc: Email login successful")).isEmpty());
        QVERIFY(!filesHolding(QStringLiteral("user_was_authorized")).isEmpty());
        QVERIFY(filesHolding(kPassword).isEmpty());
    }

    // The demo account of `scripts/run`: signed in, to the dashboard and the
    // main screen; the sign-out returns to the login screen, from which the
    // same account signs in again.
    void demoAccountSignsInAndOut_data() { languages(); }
    void demoAccountSignsInAndOut() {
        QFETCH(QString, language);
        ScreenHarness h(signedOut(language));
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("welcome")));
        QVERIFY(h.click(QStringLiteral("loginTextButton")));
        QVERIFY(h.type(QStringLiteral("loginEmail"), h.demoEmail()));
        QVERIFY(h.type(QStringLiteral("loginPassword"), QStringLiteral("demo-password-1"), "passwordInput"));
        QVERIFY(h.click(QStringLiteral("loginButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("dashboard")));
        QVERIFY(h.click(QStringLiteral("dashboardContinue")));
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        QVERIFY(h.waitFor(QStringLiteral("serverCountryFlag")));

        const Result<void> signedOut = testsupport::run(h.registry().get<LogoutUseCase>()->call());
        QVERIFY(signedOut.has_value());
        QVERIFY(h.waitForRoute(QStringLiteral("login-by-email")));
        QCOMPARE(h.backend().requestCount("POST", QStringLiteral("/v1/auth/logout")), 1);
        // Nothing to go back to after a sign-out.
        QVERIFY(!h.find(QStringLiteral("appBarBack")));

        QVERIFY(h.type(QStringLiteral("loginEmail"), h.demoEmail()));
        QVERIFY(h.type(QStringLiteral("loginPassword"), QStringLiteral("demo-password-1"), "passwordInput"));
        QVERIFY(h.click(QStringLiteral("loginButton")));
        // The dashboard was seen by this installation before the sign-out,
        // but the sign-out cleared the preferences.
        QVERIFY(h.waitForRoute(QStringLiteral("dashboard")));
        QVERIFY(filesHolding(QStringLiteral("demo-password-1")).isEmpty());
    }

    void registrationNeedsTheThreeTicks_data() { languages(); }
    void registrationNeedsTheThreeTicks() {
        QFETCH(QString, language);
        ScreenHarness h(signedOut(language));
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("welcome")));
        QVERIFY(h.click(QStringLiteral("signUpWithEmail")));
        QVERIFY(h.waitForRoute(QStringLiteral("registration-by-email")));
        QVERIFY(h.type(QStringLiteral("registrationEmail"), QStringLiteral(" New.Window@Norvane.test ")));
        QVERIFY(h.type(QStringLiteral("registrationPassword"), kPassword, "passwordInput"));
        QVERIFY(h.type(QStringLiteral("registrationPassword"), kPassword, "confirmInput"));
        verifyMasked(h, QStringLiteral("registrationPassword"), "confirmInput", kPassword);

        for (const char* row : {"termsRow", "privacyRow", "bandwidthRow"}) {
            QVERIFY(!enabled(h, QStringLiteral("signUpButton")));
            QVERIFY(tick(h, QString::fromLatin1(row)));
            QTRY_VERIFY(checked(h, QString::fromLatin1(row)));
        }
        QTRY_VERIFY(enabled(h, QStringLiteral("signUpButton")));
        // Unticking any one disables it again.
        QVERIFY(tick(h, QStringLiteral("termsRow")));
        QTRY_VERIFY(!enabled(h, QStringLiteral("signUpButton")));
        QVERIFY(tick(h, QStringLiteral("termsRow")));
        QTRY_VERIFY(enabled(h, QStringLiteral("signUpButton")));

        // A tap on a sentence opens the document in the system browser; back
        // on the form, the ticks and the texts are kept. (The row's centre
        // lies on its sentence in either direction.)
        QVERIFY(h.click(QStringLiteral("privacyRow")));
        QVERIFY(h.waitForRoute(QStringLiteral("webview")));
        QVERIFY(h.waitFor(QStringLiteral("webViewAddress")));
        QTRY_COMPARE(m_urls.urls.size(), 1);
        QCOMPARE(m_urls.urls.first().toString(),
                 QString::fromUtf8(buildsettings::kLegalBaseUrl) + QStringLiteral("/legal/privacy"));
        QVERIFY(h.router()->pop());
        QVERIFY(h.waitForRoute(QStringLiteral("registration-by-email")));
        QTRY_VERIFY(enabled(h, QStringLiteral("signUpButton")));
        for (const char* row : {"termsRow", "privacyRow", "bandwidthRow"}) QVERIFY(checked(h, QString::fromLatin1(row)));

        QVERIFY(h.click(QStringLiteral("signUpButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("dashboard")));
        QVERIFY(h.backend().account(QStringLiteral("new.window@norvane.test")).has_value());
        QVERIFY(filesHolding(kPassword).isEmpty());
    }

    void resetOffersTheResendLine_data() { languages(); }
    void resetOffersTheResendLine() {
        QFETCH(QString, language);
        ScreenHarness h(signedOut(language));
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("welcome")));
        QVERIFY(h.click(QStringLiteral("loginTextButton")));
        QVERIFY(h.click(QStringLiteral("forgotPassword")));
        QVERIFY(h.waitForRoute(QStringLiteral("reset-password")));
        QVERIFY(h.waitFor(QStringLiteral("resetEmail")));
        QVERIFY(!enabled(h, QStringLiteral("resetButton")));
        QVERIFY(h.type(QStringLiteral("resetEmail"), QStringLiteral("   ")));
        QVERIFY(!enabled(h, QStringLiteral("resetButton")));
        QVERIFY(!h.find(QStringLiteral("resendLine")));
        QVERIFY(h.type(QStringLiteral("resetEmail"), h.demoEmail()));
        QVERIFY(h.click(QStringLiteral("resetButton")));
        QVERIFY(h.waitFor(QStringLiteral("resendLine")));
        QVERIFY(!enabled(h, QStringLiteral("resetButton")));
        QVERIFY(enabled(h, QStringLiteral("resendLine")));
        QCOMPARE(h.backend().requestCount("POST", QStringLiteral("/v1/auth/restore")), 1);
        // The resend line sends again.
        QVERIFY(h.click(QStringLiteral("resendLine")));
        QTRY_COMPARE(h.backend().requestCount("POST", QStringLiteral("/v1/auth/restore")), 2);
        QVERIFY(!enabled(h, QStringLiteral("resetButton")));
    }

    void credentialScreensKeepUpdateDisabledUntilValid_data() { languages(); }
    void credentialScreensKeepUpdateDisabledUntilValid() {
        QFETCH(QString, language);
        ScreenHarness h(HarnessOptions::signedInUser(language));
        devbackend::Account other;
        other.email = QStringLiteral("taken@norvane.test");
        other.password = kPassword;
        h.backend().addAccount(other);
        QVERIFY(h.openMainScreen());

        // Change e-mail: a malformed address keeps Update disabled; an
        // address of another account is refused with the backend's text.
        QVERIFY(h.router()->pushNamed(QStringLiteral("change-email")));
        QVERIFY(h.waitFor(QStringLiteral("newEmail")));
        QVERIFY(!enabled(h, QStringLiteral("updateButton")));
        QVERIFY(h.type(QStringLiteral("newEmail"), QStringLiteral("not-an-address")));
        QVERIFY(!enabled(h, QStringLiteral("updateButton")));
        clear(h, QStringLiteral("newEmail"));
        QVERIFY(h.type(QStringLiteral("newEmail"), QStringLiteral(" Taken@Norvane.test")));
        QTRY_VERIFY(enabled(h, QStringLiteral("updateButton")));
        QVERIFY(h.click(QStringLiteral("updateButton")));
        QTRY_COMPARE(errorShown(h), QStringLiteral("This e-mail address is already registered"));
        closeError(h);
        QCOMPARE(h.backend().account(h.demoEmail())->email, h.demoEmail());

        // Change password: Update waits for the three inputs; a wrong current
        // password is refused with the backend's text; the inputs stay masked.
        QVERIFY(h.router()->pop());
        QVERIFY(h.router()->pushNamed(QStringLiteral("change-password")));
        QVERIFY(h.waitFor(QStringLiteral("currentPassword")));
        QVERIFY(!enabled(h, QStringLiteral("updateButton")));
        QVERIFY(h.type(QStringLiteral("currentPassword"), QStringLiteral("wrong-current"), "passwordInput"));
        QVERIFY(h.type(QStringLiteral("newPassword"), QStringLiteral("brand-new-pass"), "passwordInput"));
        QVERIFY(!enabled(h, QStringLiteral("updateButton")));
        QVERIFY(h.type(QStringLiteral("newPassword"), QStringLiteral("brand-new-pas"), "confirmInput"));
        QVERIFY(!enabled(h, QStringLiteral("updateButton")));
        QVERIFY(h.type(QStringLiteral("newPassword"), QStringLiteral("s"), "confirmInput"));
        QTRY_VERIFY(enabled(h, QStringLiteral("updateButton")));
        QVERIFY(h.click(QStringLiteral("updateButton")));
        QTRY_COMPARE(errorShown(h), QStringLiteral("The current password is not correct"));
        for (const char* part : {"passwordInput", "confirmInput"})
            verifyMasked(h, QStringLiteral("newPassword"), part, QStringLiteral("brand-new-pass"));
        QVERIFY(filesHolding(QStringLiteral("brand-new-pass")).isEmpty());
    }
};

NORVANE_TEST_MAIN(TstAccountWindows)

}  // namespace tst_account_windows
#include "tst_account_windows.moc"
