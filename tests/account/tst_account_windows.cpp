// The signed-out screens and the two credential screens in a real window
// (offscreen), started as the application starts, against the local backend
// listening on the build's first endpoint; in English and in Arabic.
#include "app/app_startup.h"
#include "core/di/service_registry.h"
#include "core/l10n/app_locale.h"
#include "core/navigation/app_router.h"
#include "build_settings.h"
#include "dev_backend.h"
#include "core/services/storage/secure_store.h"
#include "core/startup/host_plugins.h"
#include "l10n/s.h"
#include "support/coro.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

namespace {

// In lower case and without blanks, the form in which the login request has to carry it.
const QString kEmail = QStringLiteral("window@norvane.test");
const QString kPassword = QStringLiteral("window-password");

// The port of the build's first endpoint.
quint16 firstEndpointPort() {
    // The setting is a list separated by commas, and blanks around an entry are trimmed.
    // QUrl::port gives -1 for an address without a port, so the first entry has to name one.
    const QString first = QString::fromUtf8(buildsettings::kApiEndpoints).split(QLatin1Char(',')).first();
    return quint16(QUrl(first.trimmed()).port());
}

// Lists an item before its children and the children in their order, to any depth. item() depends
// on this order when a name occurs more than once. No root gives an empty list.
QList<QQuickItem*> allItems(QQuickItem* root) {
    QList<QQuickItem*> out;
    if (!root) return out;
    out << root;
    for (QQuickItem* child : root->childItems()) out << allItems(child);
    return out;
}

// The opacity of an item does not include that of its parents, so the whole chain is checked: an
// item with opacity 1 inside a page with opacity 0 is not shown. A half-faded item counts as
// shown, and null does not.
bool shown(QQuickItem* item) {
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        if (!i->isVisible() || i->opacity() <= 0) return false;
    }
    return item != nullptr;
}

// Sends the text key by key to the focused input (ASCII only).
void typeText(QWindow* window, const QString& text) {
    for (QChar c : text) QTest::keyClick(window, c.toLatin1());
}

// Captures what the application hands to the system browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Both ways out of the application, launch and open, add to this one list, so a test finds the
    // address whichever way it took.
    QList<QUrl> urls;
    // The host's URL plug-in.
    Q_INVOKABLE bool launch(const QString& url) {
        urls << QUrl(url);
        // Tells the caller that the address was opened, although no browser starts.
        return true;
    }
public slots:
    // QDesktopServices calls this slot by name, so it has to match the "open" given in
    // initTestCase().
    void open(const QUrl& url) { urls << url; }
};

}  // namespace

// Each test runs the whole application against a backend in the same process: init() starts the
// backend with one account, startApp() builds engine, window and start-up for the language of the
// row, and cleanup() takes it all down again. The tests find items by object name and act through
// key and mouse events where they can, so renaming an item in QML breaks them.
class TstAccountWindows : public QObject {
    Q_OBJECT

    QTemporaryDir m_dataDir;
    // The start-up object is given plain pointers to the engine and the window, so it is declared
    // after them and destroyed before them, as cleanup() also does.
    std::unique_ptr<devbackend::DevBackend> m_backend;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<AppStartup> m_startup;
    UrlCatcher m_urls;

    // Looked up on every call, because the registry is reset between tests and a reference kept
    // from one would not hold in the next.
    AppRouter& router() { return *ServiceRegistry::instance().get<AppRouter>(); }

    // The shown item with this object name (the top page's, when pages
    // beneath the top keep theirs).
    QQuickItem* item(const QString& name) {
        QQuickItem* found = nullptr;
        for (QQuickItem* i : allItems(m_window->contentItem())) {
            // No break here: the last match wins. With two pages that both show a "loginButton",
            // the one listed later is taken, which is the page on top.
            if (i->objectName() == name && shown(i)) found = i;
        }
        return found;
    }

    // Returns false when the item is not shown or is disabled. With ACCOUNT_WINDOWS_DEBUG set, it
    // then prints the named items with their shown and enabled states, which helps to find a wrong
    // name.
    bool click(const QString& name) {
        QQuickItem* target = item(name);
        if (!target || !target->isEnabled()) {
            if (qEnvironmentVariableIsSet("ACCOUNT_WINDOWS_DEBUG")) {
                for (QQuickItem* i : allItems(m_window->contentItem())) {
                    if (!i->objectName().isEmpty()) qDebug() << i->objectName() << shown(i) << i->isEnabled();
                }
            }
            return false;
        }
        // The mouse event needs window coordinates: an item of 200 by 40 whose corner is at (20,
        // 100) is clicked at (120, 120).
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
        return true;
    }

    // Types into the text input inside the named field.
    bool type(const QString& field, const QString& text) {
        QQuickItem* holder = item(field);
        if (!holder) return false;
        // A password field wraps its input once more, in "passwordInput"; a plain field has
        // "textField" directly. A property that does not exist gives null, so plain fields skip
        // this step.
        if (auto* first = holder->property("passwordInput").value<QQuickItem*>()) holder = first;
        auto* input = holder->property("textField").value<QQuickItem*>();
        if (!input) return false;
        input->forceActiveFocus();
        typeText(m_window.get(), text);
        return input->property("text").toString().endsWith(text.right(1));
    }

    QString errorShown() {
        QQuickItem* message = item(QStringLiteral("errorMessage"));
        // The empty string stands for "no error dialog"; closeError() waits for it.
        return message ? message->property("text").toString() : QString();
    }

    // A tap outside the card closes the error dialog.
    void closeError() {
        // Four pixels above the bottom edge, halfway across: (215, 896) in the window of 430 by
        // 900 that startApp() makes. A card reaching down that far would take the tap itself.
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(m_window->width() / 2, m_window->height() - 4));
        QTRY_VERIFY(errorShown().isEmpty());
    }

    // With NORVANE_ACCOUNT_SHOTS set to a folder, the window is saved there
    // (for looking at the screens; the tests do not read the pictures).
    void shot(const QString& name) {
        const QString folder = qEnvironmentVariable("NORVANE_ACCOUNT_SHOTS");
        if (folder.isEmpty()) return;
        QTest::qWait(100);  // lets running transitions end before the picture; nothing is checked
        // The row's tag is part of the name, so the runs do not overwrite each other:
        // "welcome_en.png" and "welcome_ar.png".
        m_window->grabWindow().save(folder + QLatin1Char('/') + name + QLatin1Char('_') +
                                    QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".png"));
    }

    bool enabled(const QString& name) {
        QQuickItem* i = item(name);
        // A missing item also gives false, so a check for "not enabled" says nothing about whether
        // the item exists.
        return i && i->isEnabled();
    }

    void startApp(const QString& language) {
        S::load(l10n::AppLocale(language));
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(430, 900);
        m_window->show();
        m_startup = std::make_unique<AppStartup>(m_engine.get(), m_window.get(), ServiceRegistry::instance());
        QVERIFY(m_startup->start());
        // start() returning true is not the end of the start-up; the rest goes on in the event
        // loop, which this wait keeps running.
        QTRY_VERIFY(m_startup->isRunning());
        // Loaded once more after the start-up, so that the language of the row applies whatever
        // the start-up itself loaded.
        S::load(l10n::AppLocale(language));
    }

    void signInThroughTheForm() {
        QTRY_VERIFY(item(QStringLiteral("loginEmail")));
        // Differs from kEmail in its capitals and in the blanks around it, so signing in works
        // only if the address is normalised on the way.
        QVERIFY(type(QStringLiteral("loginEmail"), QStringLiteral("  Window@Norvane.TEST ")));
        QVERIFY(type(QStringLiteral("loginPassword"), kPassword));
        QVERIFY(click(QStringLiteral("loginButton")));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dataDir.isValid());
        // Set before any test starts the application, so that code reading this variable works in
        // the temporary folder and not in the user's own.
        qputenv("LOCALAPPDATA", m_dataDir.path().toUtf8());
        // The plug-in and the two URL handlers below lead to the same catcher, so no test opens a
        // real browser.
        hostplugins::set(QString::fromLatin1(hostplugins::urlLauncher), &m_urls);
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_urls, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_urls, "open");
    }

    void cleanupTestCase() {
        hostplugins::clear();
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }

    void init() {
        ServiceRegistry::instance().reset();
        // A fresh data folder for every test.
        QDir(m_dataDir.path()).removeRecursively();
        // removeRecursively() deletes the folder itself too, so it has to be made again.
        QDir().mkpath(m_dataDir.path());
        m_backend = std::make_unique<devbackend::DevBackend>();
        // The port is fixed by the build, so two runs on one machine cannot listen at the same
        // time. The backend has to listen before startApp(), as the application may call it at
        // once.
        QVERIFY2(m_backend->listen(firstEndpointPort()), "the build's first endpoint port is taken");
        devbackend::Account account;
        account.email = kEmail;
        account.password = kPassword;
        m_backend->addAccount(account);
        m_urls.urls.clear();
        // No sign-in of an earlier test survives in the keyring.
        testsupport::run(KeychainSecureStore().remove(QStringLiteral("token_model")));
    }

    void cleanup() {
        // The order matters: the start-up object goes before the window and engine it was given,
        // the window with its QML items before the engine, and the backend last, so that the
        // application never outlives it.
        m_startup.reset();
        m_window.reset();
        m_engine.reset();
        ServiceRegistry::instance().reset();
        m_backend.reset();
        // The loaded language is shared by the whole process and would otherwise carry over into
        // the next test.
        S::load(l10n::AppLocale(QStringLiteral("en")));
    }

    // The other tests call this function from their own _data functions, so a language added here
    // runs in all of them.
    void signInFromWelcome_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("ar") << QStringLiteral("ar");
    }

    void signInFromWelcome() {
        QFETCH(QString, language);
        startApp(language);
        QTRY_COMPARE(router().location(), QStringLiteral("/welcome"));
        QTRY_VERIFY(item(QStringLiteral("welcomeTitle")));
        shot(QStringLiteral("welcome"));
        QVERIFY(click(QStringLiteral("loginTextButton")));
        QTRY_VERIFY(router().location().endsWith(QStringLiteral("login-by-email")));
        // Both fields are still empty, so the form cannot be sent yet.
        QVERIFY(!enabled(QStringLiteral("loginButton")));

        // A wrong password: the error dialog with the backend's text.
        QTRY_VERIFY(item(QStringLiteral("loginEmail")));
        QVERIFY(type(QStringLiteral("loginEmail"), kEmail));
        QVERIFY(type(QStringLiteral("loginPassword"), QStringLiteral("not-the-password")));
        shot(QStringLiteral("login"));
        QVERIFY(click(QStringLiteral("loginButton")));
        // The same text in both languages, because it comes from the backend and not from the
        // translations.
        QTRY_COMPARE(errorShown(), QStringLiteral("Incorrect e-mail or password"));
        shot(QStringLiteral("login_error"));
        closeError();

        // The form keeps its texts; clear and sign in with a mixed-case address.
        item(QStringLiteral("loginEmail"))->setProperty("text", QString());
        // Typing adds to what an input already holds, so the wrong password would otherwise mix
        // with the right one. The password's text sits in the inner input, unlike that of the
        // e-mail field.
        item(QStringLiteral("loginPassword"))->property("passwordInput").value<QQuickItem*>()->setProperty("text", QString());
        // Drops the request with the wrong password, so that first() below is the successful
        // sign-in.
        m_backend->clearRequests();
        signInThroughTheForm();
        QTRY_COMPARE(router().location(), QStringLiteral("/dashboard"));
        const auto fields = m_backend->requests("POST", QStringLiteral("/v1/auth/login")).first().formFields();
        // Checks the request itself: the application has trimmed the address and put it in lower
        // case before sending. The e-mail is expected as the second form field, so the order of
        // the fields counts.
        QCOMPARE(fields.at(1).second, std::optional<QString>(kEmail));
        QVERIFY(click(QStringLiteral("dashboardContinue")));
        QTRY_COMPARE(router().location(), QStringLiteral("/main"));
    }

    void registrationNeedsTheThreeTicks_data() { signInFromWelcome_data(); }

    void registrationNeedsTheThreeTicks() {
        QFETCH(QString, language);
        startApp(language);
        QTRY_COMPARE(router().location(), QStringLiteral("/welcome"));
        QTRY_VERIFY(item(QStringLiteral("signUpWithEmail")));
        QVERIFY(click(QStringLiteral("signUpWithEmail")));
        QTRY_VERIFY(item(QStringLiteral("registrationEmail")));
        QVERIFY(type(QStringLiteral("registrationEmail"), QStringLiteral(" New.Window@Norvane.test ")));
        auto* password = item(QStringLiteral("registrationPassword"));
        QVERIFY(password);
        // Reaches into the field directly because type() knows only "passwordInput", while this
        // field also has a "confirmInput" that must get the same text.
        password->property("passwordInput").value<QQuickItem*>()->property("textField").value<QQuickItem*>()->forceActiveFocus();
        typeText(m_window.get(), kPassword);
        password->property("confirmInput").value<QQuickItem*>()->property("textField").value<QQuickItem*>()->forceActiveFocus();
        typeText(m_window.get(), kPassword);

        // The check comes before each tick, so the button is seen disabled with none, one and two
        // ticks; only after the third may it be enabled.
        for (const char* row : {"termsRow", "privacyRow", "bandwidthRow"}) {
            QVERIFY(!enabled(QStringLiteral("signUpButton")));
            QQuickItem* rowItem = item(QString::fromLatin1(row));
            QVERIFY(rowItem);
            // Calls "toggled" by name instead of clicking, since a click on the middle of the row
            // would open the document.
            QMetaObject::invokeMethod(rowItem, "toggled", Q_ARG(bool, true));
        }
        QTRY_VERIFY(enabled(QStringLiteral("signUpButton")));
        shot(QStringLiteral("registration"));

        // A tap on a sentence opens the document in the system browser; back
        // on the form, the ticks are kept.
        // (the row's centre lies on its sentence, in either direction)
        QVERIFY(click(QStringLiteral("privacyRow")));
        QTRY_VERIFY(router().location().endsWith(QStringLiteral("webview")));
        QTRY_VERIFY(item(QStringLiteral("webViewAddress")));
        // Exactly one address: a tap that went out through both the plug-in and the URL handler
        // would give two.
        QTRY_COMPARE(m_urls.urls.size(), 1);
        QCOMPARE(m_urls.urls.first().toString(),
                 QString::fromUtf8(buildsettings::kLegalBaseUrl) + QStringLiteral("/legal/privacy"));
        QVERIFY(router().pop());
        QTRY_VERIFY(enabled(QStringLiteral("signUpButton")));
        QVERIFY(item(QStringLiteral("privacyRow"))->property("checked").toBool());

        QVERIFY(click(QStringLiteral("signUpButton")));
        QTRY_COMPARE(router().location(), QStringLiteral("/dashboard"));
        // Looked up by the trimmed, lower-case form of the address that was typed with blanks and
        // capitals.
        QVERIFY(m_backend->account(QStringLiteral("new.window@norvane.test")).has_value());
    }

    void resetOffersTheResendLine_data() { signInFromWelcome_data(); }

    void resetOffersTheResendLine() {
        QFETCH(QString, language);
        startApp(language);
        QTRY_COMPARE(router().location(), QStringLiteral("/welcome"));
        QVERIFY(router().pushNamed(QStringLiteral("login-by-email")));
        QTRY_VERIFY(item(QStringLiteral("forgotPassword")));
        QVERIFY(click(QStringLiteral("forgotPassword")));
        QTRY_VERIFY(item(QStringLiteral("resetEmail")));
        QVERIFY(!enabled(QStringLiteral("resetButton")));
        // item() returns only shown items, so this holds whether the line is hidden or not yet
        // created.
        QVERIFY(!item(QStringLiteral("resendLine")));
        QVERIFY(type(QStringLiteral("resetEmail"), kEmail));
        QVERIFY(click(QStringLiteral("resetButton")));
        QTRY_VERIFY(item(QStringLiteral("resendLine")));
        shot(QStringLiteral("reset_sent"));
        // Once the mail has been requested the button is disabled, and the resend line is the way
        // to ask again.
        QVERIFY(!enabled(QStringLiteral("resetButton")));
        QVERIFY(enabled(QStringLiteral("resendLine")));
        // One click has sent one request; showing the resend line sends none of its own.
        QCOMPARE(m_backend->requestCount("POST", QStringLiteral("/v1/auth/restore")), 1);
    }

    void credentialScreensKeepUpdateDisabledUntilValid_data() { signInFromWelcome_data(); }

    void credentialScreensKeepUpdateDisabledUntilValid() {
        QFETCH(QString, language);
        startApp(language);
        QTRY_COMPARE(router().location(), QStringLiteral("/welcome"));
        QVERIFY(router().pushNamed(QStringLiteral("login-by-email")));
        signInThroughTheForm();
        QTRY_COMPARE(router().location(), QStringLiteral("/dashboard"));

        QVERIFY(router().goNamed(QStringLiteral("change-email")));
        QTRY_VERIFY(item(QStringLiteral("newEmail")));
        QVERIFY(!enabled(QStringLiteral("updateButton")));
        // The text must arrive for the next check to mean anything: the button stays disabled
        // because the address is not valid, not because the field is empty.
        QVERIFY(type(QStringLiteral("newEmail"), QStringLiteral("not-an-address")));
        QVERIFY(!enabled(QStringLiteral("updateButton")));
        item(QStringLiteral("newEmail"))->setProperty("text", QString());
        // Prepared before the click, so that the PATCH to this path meets the error whose text is
        // compared below.
        m_backend->answerError({10002, QStringLiteral("E-mail in use"), {}, {}}, 400,
                               {QStringLiteral("/v1/profile/settings/email"), "PATCH"});
        QVERIFY(type(QStringLiteral("newEmail"), QStringLiteral("Other@Norvane.test")));
        QTRY_VERIFY(enabled(QStringLiteral("updateButton")));
        QVERIFY(click(QStringLiteral("updateButton")));
        QTRY_COMPARE(errorShown(), QStringLiteral("E-mail in use"));
        shot(QStringLiteral("change_email_error"));
        closeError();

        QVERIFY(router().goNamed(QStringLiteral("change-password")));
        QTRY_VERIFY(item(QStringLiteral("currentPassword")));
        QVERIFY(!enabled(QStringLiteral("updateButton")));
        // Returns the inner input of either half of a password field, "passwordInput" or
        // "confirmInput". Nothing is checked for null, so the page has to be shown before it is
        // called.
        auto input = [this](const QString& field, const char* which) {
            return item(field)->property(which).value<QQuickItem*>()->property("textField").value<QQuickItem*>();
        };
        input(QStringLiteral("currentPassword"), "passwordInput")->forceActiveFocus();
        typeText(m_window.get(), QStringLiteral("wrong-current"));
        input(QStringLiteral("newPassword"), "passwordInput")->forceActiveFocus();
        typeText(m_window.get(), QStringLiteral("brand-new-pass"));
        // The confirmation is still empty here; the button may be enabled only when both halves of
        // the new password agree.
        QVERIFY(!enabled(QStringLiteral("updateButton")));
        input(QStringLiteral("newPassword"), "confirmInput")->forceActiveFocus();
        typeText(m_window.get(), QStringLiteral("brand-new-pass"));
        QTRY_VERIFY(enabled(QStringLiteral("updateButton")));
        shot(QStringLiteral("change_password"));
        QVERIFY(click(QStringLiteral("updateButton")));
        // Any text will do: the point is that the wrong current password is refused, not how the
        // message is worded.
        QTRY_VERIFY(!errorShown().isEmpty());
        // The password fields stay masked.
        QCOMPARE(input(QStringLiteral("newPassword"), "passwordInput")->property("echoMode").toInt(), 2);
    }
};

// The moc file is included below because the Q_OBJECT classes are defined in this source file and
// not in a header.
QTEST_MAIN(TstAccountWindows)
#include "tst_account_windows.moc"
