// The account page, the VPN privacy-policy page and refer a friend in a real
// window, in English and Arabic: the account page shows the address, the
// plan and the remaining traffic of the demo account, "Log out" leads to the
// login screen, deletion asks first (Cancel keeps the account, Delete ends
// signed out); a failed load shows "Something went wrong" once and the body
// without the account; a new account's first Connect opens the policy page, whose
// link opens the full policy in the system browser, Decline closes it and
// Accept lets the next Connect go through; refer a friend lists the demo
// account's rewards. The controls are reached with Tab and pressed with
// Enter or Space, and carry an accessible name. The plan card of an account
// that is not verified keeps its cells inside it (English, Arabic, Russian);
// the first loading indicator shows on the white page; the deletion
// question lies over the theme's 38 % barrier.
#include "tests/screens/browser_catcher.h"
#include "tests/screens/screen_harness.h"

#include "build_settings.h"
#include "core/navigation/app_router.h"
#include "l10n/s.h"
#include "tests/support/events.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_account_pages {

using screens::BrowserCatcher;
using screens::HarnessOptions;
using screens::ScreenHarness;

namespace {

QString focusedName(ScreenHarness& h) {
    QQuickItem* item = h.window()->activeFocusItem();
    return item ? item->objectName() : QString();
}

// Presses Tab until the named control has the keyboard focus.
bool tabTo(ScreenHarness& h, const QString& name, int maxTabs = 16) {
    for (int i = 0; i < maxTabs; ++i) {
        if (focusedName(h) == name) return true;
        h.key(Qt::Key_Tab);
    }
    return focusedName(h) == name;
}

// The visible items with that objectName, top to bottom.
QList<QQuickItem*> itemsNamed(QQuickItem* root, const QString& name) {
    QList<QQuickItem*> found;
    if (!root || !root->isVisible()) return found;
    if (root->objectName() == name) found << root;
    for (QQuickItem* child : root->childItems()) found << itemsNamed(child, name);
    std::sort(found.begin(), found.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y(); });
    return found;
}

// The visible text item under `root` that shows `text`.
QQuickItem* textItem(QQuickItem* root, const QString& text) {
    if (!root || !root->isVisible()) return nullptr;
    if (root->inherits("QQuickText") && root->property("text").toString() == text) return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = textItem(child, text)) return found;
    }
    return nullptr;
}

// Where a text item really draws its text, in window coordinates (its
// painted size, placed by its horizontal alignment within the item).
QRectF paintedRect(QQuickItem* text) {
    const qreal painted = text->property("paintedWidth").toReal();
    const QRectF item = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
    const qreal left = item.left() + (item.width() - painted) / 2;  // centred titles
    return QRectF(left, item.top(), painted, item.height());
}

// Every button of the page carries an accessible name.
void verifyAccessibleNames(ScreenHarness& h, const QStringList& controls) {
    for (const QString& name : controls) {
        QQuickItem* item = h.find(name);
        QVERIFY2(item, qPrintable(name));
        QVERIFY2(!item->property("accessibleName").toString().isEmpty(), qPrintable(name));
    }
}

}  // namespace

class TstAccountPages : public QObject {
    Q_OBJECT

    BrowserCatcher m_urls;

    static void languages() { screens::addLanguageRows(); }

    static HarnessOptions signedIn(const QString& language) { return HarnessOptions::signedInUser(language); }

    // The main screen, then the account page through the side menu.
    static bool openAccount(ScreenHarness& h) {
        if (!h.openMainScreen()) return false;
        if (!h.click(QStringLiteral("burgerButton")) || !h.click(QStringLiteral("drawerAccount"))) return false;
        return h.waitForRoute(QStringLiteral("profile")) && h.waitFor(QStringLiteral("accountEmail"));
    }

private slots:
    void initTestCase() { m_urls.install(); }
    void cleanupTestCase() { m_urls.uninstall(); }

    void init() { m_urls.urls.clear(); }

    void accountPageShowsTheAccount_data() { languages(); }
    void accountPageShowsTheAccount() {
        QFETCH(QString, language);
        ScreenHarness h(signedIn(language));
        QVERIFY(openAccount(h));
        const S& s = S::current();
        QCOMPARE(h.text(QStringLiteral("accountEmail")), h.demoEmail());
        // Premium with an end date; 3 GB of 50 used.
        QCOMPARE(h.text(QStringLiteral("subscriptionPlanName")), s.commonPremium());
        QVERIFY(h.find(QStringLiteral("subscriptionActiveUntil")));
        QVERIFY(h.find(QStringLiteral("subscriptionNextReset")));
        QVERIFY(!h.find(QStringLiteral("subscriptionStatus")));
        QVERIFY(h.find(QStringLiteral("remainingText")));
        QVERIFY(h.text(QStringLiteral("remainingText")).contains(QStringLiteral("47.0</font>/50.0")));
        QVERIFY(h.text(QStringLiteral("remainingText")).contains(QStringLiteral("#007FFE")));
        QVERIFY(h.text(QStringLiteral("remainingText")).endsWith(s.commonGB()));
        QCOMPARE(h.text(QStringLiteral("logoutButton")), s.accountLogoutAlertButtonsLogout());
        // The address stands at the start edge: the right one in Arabic.
        const QRectF plan = h.sceneRect(QStringLiteral("subscriptionPlanName"));
        QCOMPARE(plan.center().x() > h.window()->width() / 2.0, language == QStringLiteral("ar"));
        verifyAccessibleNames(
            h, {QStringLiteral("appBarBack"), QStringLiteral("changeEmailRow"), QStringLiteral("changePasswordRow"),
                QStringLiteral("deleteAccountRow"), QStringLiteral("logoutButton")});

        // The keyboard: Tab to "Change password", Space opens it.
        QVERIFY(tabTo(h, QStringLiteral("changePasswordRow")));
        h.key(Qt::Key_Space);
        QVERIFY(h.waitForRoute(QStringLiteral("change-password")));
        QVERIFY(h.router()->pop());
        QVERIFY(h.waitForRoute(QStringLiteral("profile")));
        // Enter on "Change e-mail".
        QVERIFY(tabTo(h, QStringLiteral("changeEmailRow")));
        h.key(Qt::Key_Return);
        QVERIFY(h.waitForRoute(QStringLiteral("change-email")));
        QVERIFY(h.router()->pop());
        QVERIFY(h.waitForRoute(QStringLiteral("profile")));
        // The back button returns to the main screen.
        QVERIFY(h.click(QStringLiteral("appBarBack")));
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
    }

    // An account that is not verified, with an end date and a next reset:
    // the status and the two dates lie inside the plan card, apart from one
    // another, in the languages with the longest texts as well.
    void unverifiedAccountFits_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("ar") << QStringLiteral("ar");
        QTest::newRow("ru") << QStringLiteral("ru");
    }
    void unverifiedAccountFits() {
        QFETCH(QString, language);
        ScreenHarness h(signedIn(language));
        devbackend::Account account = *h.backend().account(h.demoEmail());
        account.isVerified = false;
        QVERIFY(h.backend().updateAccount(account));
        QVERIFY(openAccount(h));
        QVERIFY(h.waitFor(QStringLiteral("subscriptionStatus")));
        QCOMPARE(h.text(QStringLiteral("subscriptionPlanName")), S::current().commonPremium());
        QVERIFY(!h.find(QStringLiteral("remainingText")));

        // What does not fit, once the card is laid out (empty: all fits).
        const auto misfit = [&h]() -> QString {
            const QRectF card = h.sceneRect(QStringLiteral("subscriptionCard"));
            const QRectF inner = card.adjusted(16 - 0.5, 16 - 0.5, -16 + 0.5, -16 + 0.5);
            QList<QRectF> cells;
            for (const char* name : {"subscriptionStatus", "subscriptionActiveUntil", "subscriptionNextReset"}) {
                if (!h.find(QString::fromLatin1(name))) return QString::fromLatin1(name) + QStringLiteral(" missing");
                const QRectF rect = h.sceneRect(QString::fromLatin1(name));
                if (!inner.contains(rect))
                    return QStringLiteral("%1 at (%2, %3) .. (%4, %5) outside (%6, %7) .. (%8, %9)")
                        .arg(QLatin1String(name))
                        .arg(rect.left())
                        .arg(rect.top())
                        .arg(rect.right())
                        .arg(rect.bottom())
                        .arg(inner.left())
                        .arg(inner.top())
                        .arg(inner.right())
                        .arg(inner.bottom());
                for (const QRectF& other : cells) {
                    if (rect.intersects(other)) return QString::fromLatin1(name) + QStringLiteral(" overlaps a cell");
                }
                cells << rect;
            }
            return {};
        };
        QTRY_COMPARE(misfit(), QString());
        const QRectF card = h.sceneRect(QStringLiteral("subscriptionCard"));
        // Everything below the card follows it.
        QVERIFY(h.sceneRect(QStringLiteral("changeEmailRow")).top() >= card.bottom());
    }

    // The first loading indicator, while the account is read, is drawn in the
    // page's text colour: the theme's indicator colour is white, like the page.
    void firstLoadingIndicatorShows_data() { languages(); }
    void firstLoadingIndicatorShows() {
        QFETCH(QString, language);
        ScreenHarness h(signedIn(language));
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        QVERIFY(h.waitFor(QStringLiteral("trafficRemaining")));
        h.backend().delayAnswers(std::chrono::milliseconds(2000), {.path = QStringLiteral("/v1/profile/limits")});
        QVERIFY(h.router()->goNamed(QStringLiteral("profile")));
        QQuickItem* spinner = h.waitFor(QStringLiteral("profileLoading"));
        QVERIFY(spinner);
        QCOMPARE(spinner->property("color").value<QColor>(), QColor(Qt::black));
        QVERIFY(h.waitFor(QStringLiteral("accountEmail")));
        QVERIFY(h.waitUntilGone(QStringLiteral("profileLoading")));
    }

    // Long app-bar titles (the Russian change-e-mail and policy pages) keep
    // clear of "Back" and stay centred; the two share buttons of refer a
    // friend set their texts in one size.
    void titlesAndShareButtonsFit_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("ar") << QStringLiteral("ar");
        QTest::newRow("ru") << QStringLiteral("ru");
    }
    void titlesAndShareButtonsFit() {
        QFETCH(QString, language);
        ScreenHarness h(signedIn(language));
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        const QList<std::pair<QString, QString>> pages{
            {QStringLiteral("change-email"), S::current().changeEmailTitle()},
            {QStringLiteral("accept-vpn-privacy-policy"), S::current().policyAcceptanceVpnTitle()}};
        for (const auto& [route, title] : pages) {
            QVERIFY(h.router()->goNamed(QStringLiteral("main")));
            QVERIFY(h.router()->pushNamed(route));
            QVERIFY(h.waitForRoute(route));
            QQuickItem* titleItem = nullptr;
            QTRY_VERIFY((titleItem = textItem(h.window()->contentItem(), title)));
            QVERIFY(h.waitFor(QStringLiteral("appBarBack")));
            QTest::qWait(50);
            const QRectF back = h.sceneRect(QStringLiteral("appBarBack"));
            const QRectF drawn = paintedRect(titleItem);
            QVERIFY2(!drawn.intersects(back), qPrintable(QStringLiteral("%1: title %2..%3, back %4..%5")
                                                             .arg(route)
                                                             .arg(drawn.left())
                                                             .arg(drawn.right())
                                                             .arg(back.left())
                                                             .arg(back.right())));
            QVERIFY2(qAbs(drawn.center().x() - h.window()->width() / 2.0) <= 1.5, qPrintable(route));
            // Nothing of the title is cut off: all of it is shown.
            QCOMPARE(titleItem->property("truncated").toBool(), false);
        }

        QVERIFY(h.router()->goNamed(QStringLiteral("referral")));
        QVERIFY(h.waitFor(QStringLiteral("shareQrButton")));
        QQuickItem* link = textItem(h.find(QStringLiteral("shareLinkButton")), S::current().referralShareShareLink());
        QQuickItem* qr = textItem(h.find(QStringLiteral("shareQrButton")), S::current().referralShareShareQR());
        QVERIFY(link && qr);
        const auto shownSize = [](QQuickItem* text) {
            return text->property("fontInfo").toMap().value(QStringLiteral("pixelSize")).toInt();
        };
        QTRY_VERIFY(shownSize(link) > 0);
        QCOMPARE(shownSize(link), shownSize(qr));
        QCOMPARE(link->property("truncated").toBool(), false);
        QCOMPARE(qr->property("truncated").toBool(), false);
    }

    void logOutLeadsToLogin_data() { languages(); }
    void logOutLeadsToLogin() {
        QFETCH(QString, language);
        ScreenHarness h(signedIn(language));
        QVERIFY(openAccount(h));
        QVERIFY(tabTo(h, QStringLiteral("logoutButton")));
        h.key(Qt::Key_Return);
        QVERIFY(h.waitForRoute(QStringLiteral("login-by-email")));
        QCOMPARE(h.backend().requestCount("POST", QStringLiteral("/v1/auth/logout")), 1);
        QVERIFY(h.backend().account(h.demoEmail()).has_value());
    }

    void deletionAsksFirst_data() { languages(); }
    void deletionAsksFirst() {
        QFETCH(QString, language);
        ScreenHarness h(signedIn(language));
        QVERIFY(openAccount(h));
        const S& s = S::current();

        // Cancel: nothing happens.
        QVERIFY(h.click(QStringLiteral("deleteAccountRow")));
        QVERIFY(h.waitFor(QStringLiteral("deleteAccountDialog")));
        // Over the black-and-white theme's barrier: 38 % black on the white
        // page (a corner of the page, clear of the dialog and the button).
        QTest::qWait(100);
        const QImage shot = h.grab().convertToFormat(QImage::Format_RGB32);
        const int shade = qGray(shot.pixel(4, shot.height() - 4));
        QVERIFY2(qAbs(shade - qRound(255 * 0.62)) <= 4, qPrintable(QString::number(shade)));
        QCOMPARE(h.text(QStringLiteral("deleteAccountQuestion")), s.accountDeleteAlertDescription());
        QCOMPARE(h.text(QStringLiteral("deleteAccountCancel")), s.commonCancel());
        QCOMPARE(h.text(QStringLiteral("deleteAccountConfirm")), s.commonDelete());
        verifyAccessibleNames(h, {QStringLiteral("deleteAccountCancel"), QStringLiteral("deleteAccountConfirm")});
        // Cancel has the focus; Tab moves to Delete and back.
        QTRY_COMPARE(focusedName(h), QStringLiteral("deleteAccountCancel"));
        h.key(Qt::Key_Tab);
        QCOMPARE(focusedName(h), QStringLiteral("deleteAccountConfirm"));
        h.key(Qt::Key_Tab);
        QCOMPARE(focusedName(h), QStringLiteral("deleteAccountCancel"));
        h.key(Qt::Key_Space);
        QVERIFY(h.waitUntilGone(QStringLiteral("deleteAccountDialog")));
        // A tap outside closes it with no answer too.
        QVERIFY(h.click(QStringLiteral("deleteAccountRow")));
        QVERIFY(h.waitFor(QStringLiteral("deleteAccountDialog")));
        QVERIFY(h.clickAt(QPointF(h.window()->width() / 2.0, 20)));
        QVERIFY(h.waitUntilGone(QStringLiteral("deleteAccountDialog")));
        QCOMPARE(h.route(), QStringLiteral("profile"));
        QCOMPARE(h.backend().requestCount("DELETE", QStringLiteral("/v1/profile")), 0);

        // Delete: the account goes and the application is signed out.
        QVERIFY(h.click(QStringLiteral("deleteAccountRow")));
        QVERIFY(h.click(QStringLiteral("deleteAccountConfirm")));
        QVERIFY(h.waitForRoute(QStringLiteral("login-by-email")));
        QCOMPARE(h.backend().requestCount("DELETE", QStringLiteral("/v1/profile")), 1);
        QVERIFY(!h.backend().account(h.demoEmail()).has_value());
    }

    void aRefusedDeletionIsShown_data() { languages(); }
    void aRefusedDeletionIsShown() {
        QFETCH(QString, language);
        ScreenHarness h(signedIn(language));
        QVERIFY(openAccount(h));
        h.backend().answerError({.code = 10003, .title = "Refused", .detail = "The account cannot be deleted now"}, 400,
                                {.path = QStringLiteral("/v1/profile"), .method = "DELETE"});
        QVERIFY(h.click(QStringLiteral("deleteAccountRow")));
        QVERIFY(h.click(QStringLiteral("deleteAccountConfirm")));
        QTRY_COMPARE(h.text(QStringLiteral("errorMessage")), QStringLiteral("The account cannot be deleted now"));
        QCOMPARE(h.route(), QStringLiteral("profile"));
        QVERIFY(h.backend().account(h.demoEmail()).has_value());
        QTRY_VERIFY(!h.find(QStringLiteral("loadingLayer")));
    }

    void aFailedLoadShowsTheBodyWithoutTheAccount_data() { languages(); }
    void aFailedLoadShowsTheBodyWithoutTheAccount() {
        QFETCH(QString, language);
        ScreenHarness h(signedIn(language));
        QVERIFY(h.openMainScreen());
        // The main screen has shown its quota (its own read is done).
        QVERIFY(h.waitFor(QStringLiteral("trafficRemaining")));
        h.backend().answerTooManyRequests({.path = QStringLiteral("/v1/profile/limits")});
        QVERIFY(h.router()->goNamed(QStringLiteral("profile")));
        const S& s = S::current();
        QTRY_COMPARE(h.text(QStringLiteral("errorMessage")), s.networkErrorUnknown());
        QCOMPARE(h.text(QStringLiteral("subscriptionPlanName")), s.accountSubscriptionSubscriptionTypeFree());
        QVERIFY(h.find(QStringLiteral("subscriptionStatus")));
        QVERIFY(!h.find(QStringLiteral("accountEmail")));
        QVERIFY(!h.find(QStringLiteral("remainingText")));
        // Closed, it does not come back while signing out.
        QCOMPARE(itemsNamed(h.window()->contentItem(), QStringLiteral("errorMessage")).size(), 1);
        QVERIFY(h.clickAt(QPointF(h.window()->width() / 2.0, h.window()->height() / 2.0)));
        QTRY_VERIFY(!h.find(QStringLiteral("errorMessage")));
        QVERIFY(h.click(QStringLiteral("logoutButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("login-by-email")));
        QVERIFY(!h.find(QStringLiteral("errorMessage")));
    }

    void firstConnectOfANewAccountAsksForThePolicy_data() { languages(); }
    void firstConnectOfANewAccountAsksForThePolicy() {
        QFETCH(QString, language);
        HarnessOptions options;
        options.language = language;
        options.signedIn = false;
        ScreenHarness h(options);
        // A new account, as a sign-up leaves it: the policy not yet accepted.
        devbackend::Account fresh;
        fresh.email = QStringLiteral("fresh@norvane.test");
        fresh.password = QStringLiteral("fresh-password");
        fresh.policyAccepted = false;
        h.backend().addAccount(fresh);
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(QStringLiteral("welcome")));
        QVERIFY(h.click(QStringLiteral("loginTextButton")));
        QVERIFY(h.type(QStringLiteral("loginEmail"), fresh.email));
        QVERIFY(h.type(QStringLiteral("loginPassword"), fresh.password, "passwordInput"));
        QVERIFY(h.click(QStringLiteral("loginButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        QVERIFY(h.waitFor(QStringLiteral("serverCountryFlag")));
        const S& s = S::current();

        QVERIFY(h.click(QStringLiteral("servicePlanSwitch")));
        QVERIFY(h.waitForRoute(QStringLiteral("accept-vpn-privacy-policy")));
        QVERIFY(h.waitFor(QStringLiteral("policySummary")));
        QVERIFY(!h.text(QStringLiteral("policySummary")).isEmpty());
        QCOMPARE(h.text(QStringLiteral("declineButton")), s.commonDecline());
        QCOMPARE(h.text(QStringLiteral("acceptButton")), s.policyAcceptanceButtonAccept());
        verifyAccessibleNames(h, {QStringLiteral("appBarBack"), QStringLiteral("policyLink"),
                                  QStringLiteral("declineButton"), QStringLiteral("acceptButton")});
        // Decline sits at the start, Accept at the end.
        QCOMPARE(h.sceneRect(QStringLiteral("declineButton")).center().x() >
                     h.sceneRect(QStringLiteral("acceptButton")).center().x(),
                 language == QStringLiteral("ar"));

        // The link opens the full policy in the system browser.
        QVERIFY(tabTo(h, QStringLiteral("policyLink")));
        h.key(Qt::Key_Return);
        QVERIFY(h.waitForRoute(QStringLiteral("webview")));
        QTRY_COMPARE(m_urls.urls.size(), 1);
        QCOMPARE(m_urls.urls.first().toString(),
                 QString::fromUtf8(buildsettings::kLegalBaseUrl) + QStringLiteral("/legal/privacy"));
        QVERIFY(h.router()->pop());
        QVERIFY(h.waitForRoute(QStringLiteral("accept-vpn-privacy-policy")));

        // Decline closes the page; the connection stays down.
        QVERIFY(h.click(QStringLiteral("declineButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        QTRY_COMPARE(h.text(QStringLiteral("serverStatus")), s.commonDisconnected());
        QVERIFY(!h.backend().account(fresh.email)->policyAccepted);

        // Connect again: the page again; Accept (by keyboard) records the
        // acceptance and closes the page.
        QTRY_VERIFY(h.find(QStringLiteral("servicePlanSwitch")) &&
                    h.find(QStringLiteral("servicePlanSwitch"))->isEnabled());
        QVERIFY(h.click(QStringLiteral("servicePlanSwitch")));
        QVERIFY(h.waitForRoute(QStringLiteral("accept-vpn-privacy-policy")));
        QVERIFY(tabTo(h, QStringLiteral("acceptButton")));
        h.key(Qt::Key_Space);
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        QVERIFY(h.backend().account(fresh.email)->policyAccepted);
        QCOMPARE(h.backend().requestCount("POST", QStringLiteral("/v1/profile/acceptPolicy")), 1);

        // Now the connection goes through.
        QTRY_VERIFY(h.find(QStringLiteral("servicePlanSwitch")) &&
                    h.find(QStringLiteral("servicePlanSwitch"))->isEnabled());
        QVERIFY(h.click(QStringLiteral("servicePlanSwitch")));
        QTRY_COMPARE_WITH_TIMEOUT(h.text(QStringLiteral("serverStatus")), s.commonConnected(), 60000);
        QCOMPARE(h.route(), QStringLiteral("main"));
        QVERIFY(h.click(QStringLiteral("servicePlanSwitch")));
        QTRY_COMPARE_WITH_TIMEOUT(h.text(QStringLiteral("serverStatus")), s.commonDisconnected(), 60000);
    }

    void referAFriendListsTheRewards_data() { languages(); }
    void referAFriendListsTheRewards() {
        QFETCH(QString, language);
        ScreenHarness h(signedIn(language));
        QVERIFY(h.openMainScreen());
        QVERIFY(h.click(QStringLiteral("burgerButton")));
        QVERIFY(h.click(QStringLiteral("drawerReferral")));
        QVERIFY(h.waitForRoute(QStringLiteral("referral")));
        const S& s = S::current();
        QCOMPARE(h.text(QStringLiteral("referralTitle")), s.referralTitle());
        QCOMPARE(h.text(QStringLiteral("recommendBadge")), s.referralFreeGB(15));
        QCOMPARE(h.text(QStringLiteral("invitedLabel")), s.referralInvitedTitle());

        // The demo account's rewards, in the backend's order.
        const QList<devbackend::DeferredReward> seeded = devbackend::demoDeferredRewards();
        QVERIFY(seeded.size() >= 2);
        QTRY_VERIFY(!h.find(QStringLiteral("rewardsLoading")));
        QTRY_COMPARE(itemsNamed(h.window()->contentItem(), QStringLiteral("referralItem")).size(), seeded.size());
        const QList<QQuickItem*> rows = itemsNamed(h.window()->contentItem(), QStringLiteral("referralItem"));
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows[i]->property("text").toString(), seeded[i].referrerId);
            const bool granted = seeded[i].status.toLower() != QStringLiteral("pending") && seeded[i].claimedAt;
            QCOMPARE(rows[i]->property("granted").toBool(), granted);
        }

        // The share buttons by keyboard: this platform has no invitation
        // link, so nothing is shared and the page stays.
        verifyAccessibleNames(
            h, {QStringLiteral("appBarBack"), QStringLiteral("shareLinkButton"), QStringLiteral("shareQrButton")});
        QVERIFY(tabTo(h, QStringLiteral("shareLinkButton")));
        h.key(Qt::Key_Return);
        QVERIFY(tabTo(h, QStringLiteral("shareQrButton")));
        h.key(Qt::Key_Space);
        testsupport::drainPostedEvents();
        QCOMPARE(h.route(), QStringLiteral("referral"));
        QVERIFY(m_urls.urls.isEmpty());
        QCOMPARE(h.backend().requestCount("GET", QStringLiteral("/v1/referral/deferred_rewards")), 1);
    }
};

NORVANE_TEST_MAIN(TstAccountPages)

}  // namespace tst_account_pages
#include "tst_account_pages.moc"
