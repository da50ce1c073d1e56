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
// screen and reach no file of the data folder (log, preferences). The error
// card closes with its close icon, a tap on it and Escape; a tap on empty
// space takes the focus from an input (and switches checking on during
// registration); the repetition follows the password; the check boxes are
// named; the texts use the theme's body and text-button styles; an empty
// field shows its outline on the white pages.
#include "tests/screens/browser_catcher.h"
#include "tests/screens/screen_harness.h"

#include "build_settings.h"
#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "features/profile/domain/usecases/profile_use_cases.h"
#include "l10n/s.h"
#include "tests/support/coro.h"

#include <QAccessible>
#include <QDirIterator>
#include <QFont>
#include <QTest>
#include "support/test_main.h"

namespace tst_account_windows {

using screens::BrowserCatcher;
using screens::HarnessOptions;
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

    // Taps the named text (a title): a spot that no control takes.
    static bool tapEmptySpace(ScreenHarness& h, const QString& text) {
        const QRectF rect = h.sceneRect(text);
        if (rect.isEmpty()) return false;
        return h.clickAt(rect.center());
    }

    // A wrong password on the login screen: the backend's refusal in the card.
    static bool showRefusal(ScreenHarness& h) {
        return h.click(QStringLiteral("loginButton")) &&
               QTest::qWaitFor([&] { return errorShown(h) == QStringLiteral("Incorrect e-mail or password"); }, 15000);
    }

    // Whether the item's text is set in `size` px at `weight`.
    static bool setIn(QQuickItem* item, int size, int weight) {
        if (!item) return false;
        const QFont font = item->property("font").value<QFont>();
        if (font.pixelSize() != size || font.weight() != weight)
            qWarning() << item->objectName() << "is" << font.pixelSize() << "px," << font.weight() << "not" << size
                       << weight;
        return font.pixelSize() == size && font.weight() == weight;
    }

    // The first visible descendant of `root` named `name`.
    static QQuickItem* inside(QQuickItem* root, const QString& name) {
        if (!root || !root->isVisible()) return nullptr;
        for (QQuickItem* child : root->childItems()) {
            if (child->objectName() == name && child->isVisible()) return child;
            if (QQuickItem* found = inside(child, name)) return found;
        }
        return nullptr;
    }

    // The box of an empty, unfocused field on a white page: its outline shows
    // (the left edge, half-way down the 50 px box, is not white), its inside
    // is the page's white.
    static void verifyEmptyFieldShows(ScreenHarness& h, const QString& name, const char* part = nullptr) {
        QQuickItem* field = h.find(name);
        if (field && part) field = field->property(part).value<QQuickItem*>();
        QVERIFY2(field, qPrintable(name));
        QQuickItem* input = h.textInput(name, part);
        QVERIFY(input);
        QCOMPARE(input->property("text").toString(), QString());
        QVERIFY(!input->hasActiveFocus());
        // The page may still be sliding in or scrolling to the field on a busy
        // machine: look once it is drawn at rest (the field's inside white).
        QRectF box;
        QImage shot;
        int y = 0;
        const auto atRest = [&] {
            box = field->mapRectToScene(QRectF(0, 0, field->width(), 50));
            shot = h.grab().convertToFormat(QImage::Format_RGB32);
            y = qRound(box.center().y());
            return QColor(shot.pixel(qRound(box.left()) + 12, y)) == QColor(Qt::white) &&
                   QColor(shot.pixel(qRound(box.right()) - 12, y)) == QColor(Qt::white);
        };
        // A field that never shows white inside fails on the comparisons below.
        (void)QTest::qWaitFor(atRest, 5000);
        int darkest = 255;
        for (int x = qFloor(box.left()) - 1; x <= qFloor(box.left()) + 2; ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
        QVERIFY2(darkest < 235, qPrintable(name + QStringLiteral(": outline ") + QString::number(darkest)));
        QCOMPARE(QColor(shot.pixel(qRound(box.left()) + 12, y)), QColor(Qt::white));
        QCOMPARE(QColor(shot.pixel(qRound(box.right()) - 12, y)), QColor(Qt::white));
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
        for (const char* row : {"termsRow", "privacyRow", "bandwidthRow"})
            QVERIFY(checked(h, QString::fromLatin1(row)));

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

    // The error card closes with a tap on its close icon, with a tap on the
    // card and with Escape; the back button, which lies partly under the
    // card, takes taps again once it is closed.
    void errorCardCloses_data() { languages(); }
    void errorCardCloses() {
        QFETCH(QString, language);
        ScreenHarness h(signedOut(language));
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("welcome")));
        QVERIFY(h.click(QStringLiteral("loginTextButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("login-by-email")));
        QVERIFY(h.type(QStringLiteral("loginEmail"), h.demoEmail()));
        QVERIFY(h.type(QStringLiteral("loginPassword"), QStringLiteral("not-the-password"), "passwordInput"));

        QVERIFY(showRefusal(h));
        QVERIFY(h.find(QStringLiteral("errorClose")));
        QVERIFY(h.click(QStringLiteral("errorClose")));
        QVERIFY(h.waitUntilGone(QStringLiteral("errorMessage")));

        QVERIFY(showRefusal(h));
        QVERIFY(h.click(QStringLiteral("errorMessage")));
        QVERIFY(h.waitUntilGone(QStringLiteral("errorMessage")));

        // A tap on the card's own padding, below the text, at the end side.
        QVERIFY(showRefusal(h));
        const QRectF card = h.sceneRect(QStringLiteral("errorCard"));
        QVERIFY(!card.isEmpty());
        QVERIFY(h.clickAt(QPointF(card.center().x(), card.bottom() - 6)));
        QVERIFY(h.waitUntilGone(QStringLiteral("errorMessage")));

        QVERIFY(showRefusal(h));
        const QRectF under = h.sceneRect(QStringLiteral("appBarBack"));
        QVERIFY(h.sceneRect(QStringLiteral("errorCard")).intersects(under));
        h.key(Qt::Key_Escape);
        QVERIFY(h.waitUntilGone(QStringLiteral("errorMessage")));
        QCOMPARE(h.route(), QStringLiteral("login-by-email"));
        QVERIFY(h.click(QStringLiteral("appBarBack")));
        QVERIFY(h.waitForRoute(QStringLiteral("welcome")));
    }

    // A tap where no control is takes the focus from the input on the login,
    // reset and registration screens; on registration it also switches the
    // checking on, so every input shows its error at once.
    void aTapOnEmptySpaceTakesTheFocus_data() { languages(); }
    void aTapOnEmptySpaceTakesTheFocus() {
        QFETCH(QString, language);
        ScreenHarness h(signedOut(language));
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("welcome")));
        const S& s = S::current();

        QVERIFY(h.click(QStringLiteral("loginTextButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("login-by-email")));
        QVERIFY(h.type(QStringLiteral("loginEmail"), QStringLiteral("w")));
        QQuickItem* input = h.textInput(QStringLiteral("loginEmail"));
        QVERIFY(input->hasActiveFocus());
        QVERIFY(tapEmptySpace(h, QStringLiteral("loginTitle")));
        QTRY_VERIFY(!input->hasActiveFocus());

        QVERIFY(h.click(QStringLiteral("forgotPassword")));
        QVERIFY(h.waitForRoute(QStringLiteral("reset-password")));
        QVERIFY(h.type(QStringLiteral("resetEmail"), QStringLiteral("w")));
        input = h.textInput(QStringLiteral("resetEmail"));
        QVERIFY(input->hasActiveFocus());
        QVERIFY(tapEmptySpace(h, QStringLiteral("resetTitle")));
        QTRY_VERIFY(!input->hasActiveFocus());

        QVERIFY(h.router()->goNamed(QStringLiteral("registration-by-email")));
        QVERIFY(h.waitForRoute(QStringLiteral("registration-by-email")));
        QVERIFY(h.type(QStringLiteral("registrationEmail"), QStringLiteral("not-an-address")));
        input = h.textInput(QStringLiteral("registrationEmail"));
        QVERIFY(input->hasActiveFocus());
        QCOMPARE(h.find(QStringLiteral("registrationEmail"))->property("errorText").toString(), QString());
        QVERIFY(tapEmptySpace(h, QStringLiteral("registrationTitle")));
        QTRY_VERIFY(!input->hasActiveFocus());
        QTRY_COMPARE(h.find(QStringLiteral("registrationEmail"))->property("errorText").toString(),
                     s.fieldsErrorsEmailRegexFailed());
        QQuickItem* password =
            h.find(QStringLiteral("registrationPassword"))->property("passwordInput").value<QQuickItem*>();
        QCOMPARE(password->property("errorText").toString(), s.fieldsErrorsPasswordIsEmpty());
    }

    // With checking on, the empty repetition is checked again at each change
    // of the password; the three check boxes carry their sentences as names.
    void registrationRepeatAndBoxes_data() { languages(); }
    void registrationRepeatAndBoxes() {
        QFETCH(QString, language);
        ScreenHarness h(signedOut(language));
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("welcome")));
        const S& s = S::current();
        QVERIFY(h.click(QStringLiteral("signUpWithEmail")));
        QVERIFY(h.waitForRoute(QStringLiteral("registration-by-email")));
        QVERIFY(h.type(QStringLiteral("registrationEmail"), QStringLiteral("new.window@norvane.test")));
        // Checking on: the address loses the focus.
        h.key(Qt::Key_Tab);
        QQuickItem* pair = h.find(QStringLiteral("registrationPassword"));
        QQuickItem* confirm = pair->property("confirmInput").value<QQuickItem*>();
        QVERIFY(confirm);
        QTRY_COMPARE(pair->property("passwordInput").value<QQuickItem*>()->property("errorText").toString(),
                     s.fieldsErrorsPasswordIsEmpty());
        QCOMPARE(confirm->property("errorText").toString(), QString());
        QVERIFY(h.type(QStringLiteral("registrationPassword"), QStringLiteral("w"), "passwordInput"));
        QTRY_COMPARE(confirm->property("errorText").toString(), s.fieldsErrorsPasswordPasswordsDontMatch());
        QVERIFY(h.type(QStringLiteral("registrationPassword"), QStringLiteral("w"), "confirmInput"));
        QTRY_COMPARE(confirm->property("errorText").toString(), QString());

        QAccessible::installUpdateHandler([](QAccessibleEvent*) {});
        const QList<std::pair<QString, QString>> boxes{
            {QStringLiteral("termsRow"), s.signUpRegistrationToC(s.settingsTermsOfService())},
            {QStringLiteral("privacyRow"), s.signUpRegistrationPrivacy(s.signUpRegistrationPrivacyPolicy())},
            {QStringLiteral("bandwidthRow"), s.signUpRegistrationBandwidth(s.signUpRegistrationBandwidthPolicy())}};
        for (const auto& [row, sentence] : boxes) {
            auto* box = h.find(row)->property("box").value<QQuickItem*>();
            QVERIFY(box);
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::CheckBox);
            QCOMPARE(iface->text(QAccessible::Name), sentence);
        }
        QAccessible::installUpdateHandler(nullptr);
    }

    // Subtitles, text links and the "Or" divider in the theme's body style
    // (16 px semibold); "Forgot password?" as the theme's text button (grey,
    // 16 px semibold).
    void signedOutTextsUseTheThemeStyles_data() { languages(); }
    void signedOutTextsUseTheThemeStyles() {
        QFETCH(QString, language);
        ScreenHarness h(signedOut(language));
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("welcome")));
        const int semibold = QFont::DemiBold;
        QVERIFY(setIn(h.waitFor(QStringLiteral("welcomeSubtitle")), 16, semibold));
        QVERIFY(setIn(inside(h.find(QStringLiteral("loginTextButton")), QStringLiteral("linkedTextLabel")), 16, semibold));

        QVERIFY(h.click(QStringLiteral("loginTextButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("login-by-email")));
        QVERIFY(setIn(h.waitFor(QStringLiteral("loginSubtitle")), 16, semibold));
        QVERIFY(setIn(h.find(QStringLiteral("orDividerText")), 16, semibold));
        QVERIFY(setIn(inside(h.find(QStringLiteral("signUpLink")), QStringLiteral("linkedTextLabel")), 16, semibold));
        QQuickItem* forgot = inside(h.find(QStringLiteral("forgotPassword")), QStringLiteral("textButtonLabel"));
        QVERIFY(setIn(forgot, 16, semibold));
        QCOMPARE(forgot->property("color").value<QColor>(), QColor(0x94, 0x9F, 0xAE));
        QCOMPARE(h.find(QStringLiteral("forgotPassword"))->property("accessibleName").toString(),
                 S::current().signInForgotPassword());

        QVERIFY(h.click(QStringLiteral("forgotPassword")));
        QVERIFY(h.waitForRoute(QStringLiteral("reset-password")));
        QVERIFY(setIn(h.waitFor(QStringLiteral("resetPrompt")), 16, semibold));

        QVERIFY(h.router()->goNamed(QStringLiteral("registration-by-email")));
        QVERIFY(setIn(h.waitFor(QStringLiteral("registrationSubtitle")), 16, semibold));
    }

    // On the white pages an empty field shows its outline (and no grey box):
    // change e-mail, change password and the rule editor's name.
    void emptyFieldsShowOnWhitePages_data() { languages(); }
    void emptyFieldsShowOnWhitePages() {
        QFETCH(QString, language);
        HarnessOptions options;
        options.language = language;
        options.standInNetwork = false;
        ScreenHarness h(options);
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        QVERIFY(h.router()->pushNamed(QStringLiteral("change-email")));
        QVERIFY(h.waitFor(QStringLiteral("newEmail")));
        verifyEmptyFieldShows(h, QStringLiteral("newEmail"));
        QVERIFY(h.router()->pop());
        QVERIFY(h.router()->pushNamed(QStringLiteral("change-password")));
        QVERIFY(h.waitFor(QStringLiteral("currentPassword")));
        verifyEmptyFieldShows(h, QStringLiteral("currentPassword"), "passwordInput");
        verifyEmptyFieldShows(h, QStringLiteral("newPassword"), "passwordInput");
        verifyEmptyFieldShows(h, QStringLiteral("newPassword"), "confirmInput");
        QVERIFY(h.router()->goNamed(QStringLiteral("main")));
        QVERIFY(h.router()->pushNamed(QStringLiteral("create-rule")));
        QVERIFY(h.waitFor(QStringLiteral("ruleNameField")));
        QVERIFY(h.waitUntilGone(QStringLiteral("loadingLayer")));
        verifyEmptyFieldShows(h, QStringLiteral("ruleNameField"));
    }
};

NORVANE_TEST_MAIN(TstAccountWindows)

}  // namespace tst_account_windows
#include "tst_account_windows.moc"
