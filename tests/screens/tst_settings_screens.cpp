// The screens opened from the main screen, in a real window, in English and
// Arabic: the server list marks the saved server, a choice (mouse or
// keyboard) moves the mark and reaches the main card, a rule and a server
// exclude each other; the network screen shows the home country with its
// flag and its switch follows the configuration (disabled, showing the
// rule's choice, for a rule); settings has its eight rows, the legal rows
// reach the system browser and "Rate us" stays; a language chosen on the
// language screen takes effect at once (mirroring, mark, "app_locale") and
// the screen stays; the notifications switch starts off on every visit. A
// legal page that no browser opened says so, and its address can be
// selected and copied. A rule row's country names stay with their commas.
#include "tests/screens/browser_catcher.h"
#include "tests/screens/screen_harness.h"

#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "core/services/storage/preferences_store.h"
#include "features/routing/domain/repositories/routing_repository.h"
#include "features/shared/domain/entities/rule_entity.h"
#include "features/shared/presentation/countries/country_table.h"
#include "features/shared/presentation/legal_pages.h"
#include "l10n/s.h"
#include "tests/support/coro.h"
#include "tests/support/events.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <algorithm>
#include "support/test_main.h"

namespace tst_settings_screens {

using screens::BrowserCatcher;
using screens::HarnessOptions;
using screens::ScreenHarness;

namespace {

// The visible items whose objectName starts with `prefix`, top to bottom.
QList<QQuickItem*> visibleWithPrefix(QQuickItem* root, const QString& prefix) {
    QList<QQuickItem*> found;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
        if (!item || !item->isVisible()) return;
        if (item->objectName().startsWith(prefix)) found << item;
        for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(root);
    std::sort(found.begin(), found.end(),
              [](QQuickItem* a, QQuickItem* b) { return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y(); });
    return found;
}

bool isMarked(const ScreenHarness& h, const QString& row) {
    QQuickItem* item = h.find(row);
    return item && item->property("selected").toBool();
}

}  // namespace

class TstSettingsScreens : public QObject {
    Q_OBJECT

    BrowserCatcher m_urls;

    static void languages() { screens::addLanguageRows(true); }

    static HarnessOptions options(const QString& language) { return HarnessOptions::signedInUser(language); }

    static bool openMain(ScreenHarness& h) { return h.openMainScreen(); }

    // Presses Tab until the named item has the keyboard focus.
    static bool tabTo(ScreenHarness& h, const QString& objectName) {
        for (int i = 0; i < 60; ++i) {
            QQuickItem* focused = h.window()->activeFocusItem();
            if (focused && focused->objectName() == objectName) return true;
            h.key(Qt::Key_Tab);
        }
        return false;
    }

    static bool isStartSide(const ScreenHarness& h, const QRectF& rect, bool mirrored) {
        return (rect.center().x() > h.window()->width() / 2.0) == mirrored;
    }

private slots:
    void initTestCase() { m_urls.install(); }
    void cleanupTestCase() { m_urls.uninstall(); }

    void init() {
        m_urls.urls.clear();
        m_urls.accept = true;
    }

    void serverList_data() { languages(); }
    void serverList() {
        QFETCH(QString, language);
        QFETCH(bool, mirrored);
        ScreenHarness h(options(language));
        QVERIFY(openMain(h));
        const CountryTable& countries = CountryTable::instance();
        // The first start saved the first server; the card shows it.
        QCOMPARE(h.text(QStringLiteral("serverCountryName")), countries.name(QStringLiteral("DE")));
        // A rule of the user's, with a bypass and a direction.
        const RuleEntity rule(
            ConfigRequestEntity{RemoteVpnServerEntity{QStringLiteral("nl-ams-1"), QStringLiteral("NL"), false},
                                RoutingEntity{RoutingMode::inclusive, GeoMap{{"PL", "direct_out"}, {"FR", "DE"}}},
                                {}},
            1, QStringLiteral("Office <b>"), false);
        testsupport::run(h.registry().get<RoutingRepository>()->saveRule(rule));

        QVERIFY(h.click(QStringLiteral("serverCountryInfo")));
        QVERIFY(h.waitForRoute(QStringLiteral("servers")));
        QVERIFY(h.waitFor(QStringLiteral("serverRow_de-fra-1")));

        // Rules first, then the servers, each once; the saved server marked.
        const QList<QQuickItem*> rows = visibleWithPrefix(h.window()->contentItem(), QStringLiteral("ruleRow_")) +
                                        visibleWithPrefix(h.window()->contentItem(), QStringLiteral("serverRow_"));
        QStringList names;
        for (QQuickItem* row : rows) names << row->objectName();
        QCOMPARE(names, (QStringList{"ruleRow_1", "serverRow_de-fra-1", "serverRow_nl-ams-1", "serverRow_fr-par-1",
                                     "serverRow_us-nyc-1", "serverRow_jp-tyo-1"}));
        QVERIFY(isMarked(h, QStringLiteral("serverRow_de-fra-1")));
        QVERIFY(!isMarked(h, QStringLiteral("serverRow_nl-ams-1")));
        QVERIFY(!isMarked(h, QStringLiteral("ruleRow_1")));
        // Names from the country table (in the language of the screen),
        // each row named for screen readers.
        const QString netherlandsName = countries.name(QStringLiteral("NL"));
        QCOMPARE(netherlandsName, countries.name(QStringLiteral("NL"), language));
        QQuickItem* netherlands = h.find(QStringLiteral("serverRow_nl-ams-1"));
        QCOMPARE(netherlands->property("name").toString(), netherlandsName);
        QCOMPARE(netherlands->property("accessibleName").toString(), netherlandsName);
        // The rule's name is plain text; its runs name the countries.
        QQuickItem* ruleRow = h.find(QStringLiteral("ruleRow_1"));
        QCOMPARE(ruleRow->property("accessibleName").toString(), QStringLiteral("Office <b>"));
        QCOMPARE(h.text(QStringLiteral("ruleItemTitle")), QStringLiteral("Office <b>"));
        const QString summary = h.text(QStringLiteral("ruleItemSummary"));
        QVERIFY2(summary.contains(netherlandsName) && summary.contains(countries.name(QStringLiteral("PL"))),
                 qPrintable(summary));
        // A pair's dash and the commas between countries are bound to the
        // next country (no line of a right-to-left row ends on them).
        const QChar nbsp(0x00A0);
        QVERIFY(h.text(QStringLiteral("ruleItemDirections"))
                    .contains(countries.name(QStringLiteral("FR")) + nbsp + "-" + nbsp +
                              countries.name(QStringLiteral("DE"))));
        // The flag stands at the start edge.
        QVERIFY(isStartSide(h, h.sceneRect(QStringLiteral("serverItemFlag")), mirrored));

        // A tap moves the mark; the screen stays.
        QVERIFY(h.click(QStringLiteral("serverRow_nl-ams-1")));
        QTRY_VERIFY(isMarked(h, QStringLiteral("serverRow_nl-ams-1")));
        QVERIFY(!isMarked(h, QStringLiteral("serverRow_de-fra-1")));
        QCOMPARE(h.route(), QStringLiteral("servers"));

        // The keyboard: Enter on the rule, then Space on a server.
        QVERIFY(tabTo(h, QStringLiteral("ruleRow_1")));
        h.key(Qt::Key_Return);
        QTRY_VERIFY(isMarked(h, QStringLiteral("ruleRow_1")));
        QVERIFY(!isMarked(h, QStringLiteral("serverRow_nl-ams-1")));
        QVERIFY(tabTo(h, QStringLiteral("serverRow_fr-par-1")));
        h.key(Qt::Key_Space);
        QTRY_VERIFY(isMarked(h, QStringLiteral("serverRow_fr-par-1")));
        QVERIFY(!isMarked(h, QStringLiteral("ruleRow_1")));
        // The keyboard stays on the row it chose.
        QTRY_VERIFY(h.window()->activeFocusItem() &&
                    h.window()->activeFocusItem()->objectName() == QLatin1String("serverRow_fr-par-1"));

        // Back on the main screen the card shows the choice.
        QVERIFY(h.click(QStringLiteral("appBarBack")));
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        QTRY_COMPARE(h.text(QStringLiteral("serverCountryName")), countries.name(QStringLiteral("FR")));

        // Reopened, the list marks the saved server.
        QVERIFY(h.click(QStringLiteral("serverCountryInfo")));
        QVERIFY(h.waitForRoute(QStringLiteral("servers")));
        QVERIFY(h.waitFor(QStringLiteral("serverRow_fr-par-1")));
        QTRY_VERIFY(isMarked(h, QStringLiteral("serverRow_fr-par-1")));
        QVERIFY(!isMarked(h, QStringLiteral("ruleRow_1")));
    }

    void network_data() { languages(); }
    void network() {
        QFETCH(QString, language);
        QFETCH(bool, mirrored);
        ScreenHarness h(options(language));
        h.backend().setHomeCountryCode(QStringLiteral("PL"));
        QVERIFY(openMain(h));
        QVERIFY(h.click(QStringLiteral("networkButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("network")));
        QVERIFY(h.waitFor(QStringLiteral("networkCountry")));

        // The home country: its flag and its name from the country table.
        QTRY_COMPARE(h.text(QStringLiteral("networkCountryName")),
                     CountryTable::instance().name(QStringLiteral("PL"), language));
        QCOMPARE(h.find(QStringLiteral("networkCountryFlag"))->property("code").toString(), QStringLiteral("PL"));
        QVERIFY(isStartSide(h, h.sceneRect(QStringLiteral("networkCountryFlag")), mirrored));
        QCOMPARE(h.text(QStringLiteral("networkRoutingTitle")), S::current().networkRoutingTitle());
        // A plain server: the switch is off and can be changed.
        QQuickItem* toggle = h.find(QStringLiteral("networkSwitch"));
        QVERIFY(toggle->isEnabled());
        QVERIFY(!toggle->property("checked").toBool());
        QCOMPARE(toggle->property("accessibleName").toString(), S::current().networkRoutingTitle());
        // The switch stands at the end edge.
        QVERIFY(!isStartSide(h, h.sceneRect(QStringLiteral("networkSwitch")), mirrored));

        QVERIFY(h.click(QStringLiteral("networkSwitch")));
        QTRY_VERIFY(h.find(QStringLiteral("networkSwitch")) &&
                    h.find(QStringLiteral("networkSwitch"))->property("checked").toBool());

        // It is a view of the configuration: reopened, it shows on; the
        // keyboard turns it off again.
        QVERIFY(h.click(QStringLiteral("appBarBack")));
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        QVERIFY(h.click(QStringLiteral("networkButton")));
        QVERIFY(h.waitForRoute(QStringLiteral("network")));
        QTRY_VERIFY(h.find(QStringLiteral("networkSwitch")) &&
                    h.find(QStringLiteral("networkSwitch"))->property("checked").toBool());
        QVERIFY(tabTo(h, QStringLiteral("networkSwitch")));
        h.key(Qt::Key_Space);
        QTRY_VERIFY(!h.find(QStringLiteral("networkSwitch"))->property("checked").toBool());

        // A rule as the selection: the switch is disabled and shows the
        // rule's own choice for the home country.
        const RuleEntity rule(
            ConfigRequestEntity{RemoteVpnServerEntity{QStringLiteral("nl-ams-1"), QStringLiteral("NL"), false},
                                RoutingEntity{RoutingMode::inclusive, GeoMap{{"PL", "direct_out"}}},
                                {}},
            1, QStringLiteral("Home"), false);
        testsupport::run(h.registry().get<RoutingRepository>()->saveRule(rule));
        QVERIFY(h.router()->pushNamed(QStringLiteral("servers")));
        QVERIFY(h.click(QStringLiteral("ruleRow_1")));
        QTRY_VERIFY(isMarked(h, QStringLiteral("ruleRow_1")));
        QVERIFY(h.click(QStringLiteral("appBarBack")));
        QVERIFY(h.waitForRoute(QStringLiteral("network")));
        QVERIFY(h.click(QStringLiteral("appBarBack")));
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        // (The main screen shows the rule's card now, without the network row.)
        QVERIFY(h.router()->pushNamed(QStringLiteral("network")));
        QVERIFY(h.waitForRoute(QStringLiteral("network")));
        QTRY_VERIFY(h.find(QStringLiteral("networkSwitch")) &&
                    h.find(QStringLiteral("networkSwitch"))->property("checked").toBool());
        QVERIFY(!h.find(QStringLiteral("networkSwitch"))->isEnabled());
        QVERIFY(h.click(QStringLiteral("networkSwitch")));
        // A change would go through the holder's queued event.
        testsupport::drainPostedEvents();
        QVERIFY(h.find(QStringLiteral("networkSwitch"))->property("checked").toBool());
    }

    void settings_data() { languages(); }
    void settings() {
        QFETCH(QString, language);
        QFETCH(bool, mirrored);
        ScreenHarness h(options(language));
        QVERIFY(openMain(h));
        QVERIFY(h.router()->pushNamed(QStringLiteral("settings")));
        QVERIFY(h.waitFor(QStringLiteral("settingsRow_language")));
        const S& s = S::current();

        // Two section titles and eight rows, in order.
        QStringList rows, titles;
        for (QQuickItem* row : visibleWithPrefix(h.window()->contentItem(), QStringLiteral("settingsRow_"))) {
            rows << row->objectName().mid(12);
            QCOMPARE(row->property("accessibleName").toString(), row->property("title").toString());
        }
        for (QQuickItem* title : visibleWithPrefix(h.window()->contentItem(), QStringLiteral("settingsTitleText")))
            titles << title->property("text").toString();
        QCOMPARE(rows,
                 (QStringList{"language", "notifications", "servers", "network", "routing", "privacy", "terms", "rate"}));
        QCOMPARE(titles, (QStringList{s.settingsProfileSection(), s.settingsAboutSection()}));
        QCOMPARE(h.find(QStringLiteral("settingsRow_language"))->property("title").toString(), s.changeLanguageTitle());
        // Only the routing row carries the badge.
        const QList<QQuickItem*> badges =
            visibleWithPrefix(h.window()->contentItem(), QStringLiteral("settingsItemBadge"));
        QCOMPARE(badges.size(), 1);
        QCOMPARE(badges[0]->property("text").toString(), s.settingsNew());
        QVERIFY(!isStartSide(h, badges[0]->mapRectToScene(QRectF(0, 0, badges[0]->width(), badges[0]->height())),
                             mirrored));

        // The legal rows open the pages in the system browser.
        const QList<std::pair<QString, QString>> legal{
            {QStringLiteral("settingsRow_privacy"), legalpages::privacyPolicy()},
            {QStringLiteral("settingsRow_terms"), legalpages::termsOfService()}};
        for (const auto& [row, url] : legal) {
            m_urls.urls.clear();
            QVERIFY(h.click(row));
            QVERIFY(h.waitForRoute(QStringLiteral("webview")));
            QTRY_COMPARE(m_urls.urls, QList<QUrl>{QUrl(url)});
            QVERIFY(h.click(QStringLiteral("appBarBack")));
            QVERIFY(h.waitForRoute(QStringLiteral("settings")));
        }
        QVERIFY(legalpages::privacyPolicy().endsWith(QStringLiteral("/legal/privacy")));

        // The keyboard opens a row; back returns here.
        QVERIFY(h.waitFor(QStringLiteral("settingsRow_notifications")));
        QVERIFY(tabTo(h, QStringLiteral("settingsRow_notifications")));
        h.key(Qt::Key_Return);
        QVERIFY(h.waitForRoute(QStringLiteral("notifications")));
        QVERIFY(h.click(QStringLiteral("appBarBack")));
        QVERIFY(h.waitForRoute(QStringLiteral("settings")));
        // "Rate us" leaves the screen as it is.
        const int navigations = h.navigations();
        QVERIFY(h.click(QStringLiteral("settingsRow_rate")));
        testsupport::drainPostedEvents();
        QCOMPARE(h.navigations(), navigations);
        QCOMPARE(h.route(), QStringLiteral("settings"));
        QVERIFY(h.click(QStringLiteral("settingsRow_servers")));
        QVERIFY(h.waitForRoute(QStringLiteral("servers")));
    }

    // No browser opened the legal page's address: the page says so above the
    // address, which can be selected and copied from the keyboard; a tap on
    // it hands it over again, and once a browser opens it the notice goes.
    void legalPageWithoutBrowser_data() { languages(); }
    void legalPageWithoutBrowser() {
        QFETCH(QString, language);
        ScreenHarness h(options(language));
        QVERIFY(openMain(h));
        m_urls.urls.clear();
        m_urls.accept = false;
        QVERIFY(h.router()->pushNamed(QStringLiteral("settings")));
        QVERIFY(h.click(QStringLiteral("settingsRow_privacy")));
        QVERIFY(h.waitForRoute(QStringLiteral("webview")));
        QTRY_COMPARE(m_urls.urls, QList<QUrl>{QUrl(legalpages::privacyPolicy())});
        QVERIFY(h.waitFor(QStringLiteral("webViewNoBrowser")));
        QCOMPARE(h.text(QStringLiteral("webViewNoBrowser")), S::current().webViewNoBrowser());
        QCOMPARE(h.text(QStringLiteral("webViewAddress")), legalpages::privacyPolicy());
        // Above the address.
        QVERIFY(h.sceneRect(QStringLiteral("webViewNoBrowser")).bottom() <=
                h.sceneRect(QStringLiteral("webViewAddress")).top());

        h.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(h.window()));
        QQuickItem* address = h.find(QStringLiteral("webViewAddress"));
        QVERIFY(address->property("readOnly").toBool());
        QVERIFY(address->property("selectByMouse").toBool());
        QVERIFY(tabTo(h, QStringLiteral("webViewAddress")));
        QGuiApplication::clipboard()->clear();
        h.key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(address->property("selectedText").toString(), legalpages::privacyPolicy());
        h.key(Qt::Key_C, Qt::ControlModifier);
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), legalpages::privacyPolicy());

        m_urls.accept = true;
        QVERIFY(h.click(QStringLiteral("webViewAddress")));
        QTRY_COMPARE(m_urls.urls.size(), 2);
        QVERIFY(h.waitUntilGone(QStringLiteral("webViewNoBrowser")));
        QCOMPARE(h.route(), QStringLiteral("webview"));
    }

    void language_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("mirroredAfter");
        QTest::newRow("en to ar") << "en"
                                  << "ar" << true;
        QTest::newRow("ar to en") << "ar"
                                  << "en" << false;
    }
    void language() {
        QFETCH(QString, language);
        QFETCH(QString, chosen);
        QFETCH(bool, mirroredAfter);
        ScreenHarness h(options(language));
        QVERIFY(openMain(h));
        QVERIFY(h.router()->pushNamed(QStringLiteral("settings")));
        QVERIFY(h.click(QStringLiteral("settingsRow_language")));
        QVERIFY(h.waitForRoute(QStringLiteral("language")));
        QVERIFY(h.waitFor(QStringLiteral("languageRow_en")));
        auto preferences = h.registry().get<SharedPreferences>();

        // 21 rows, the language in effect marked, each named.
        const QList<QQuickItem*> rows = visibleWithPrefix(h.window()->contentItem(), QStringLiteral("languageRow_"));
        QCOMPARE(rows.size(), 21);
        QStringList marked;
        for (QQuickItem* row : rows) {
            QVERIFY(!row->property("accessibleName").toString().isEmpty());
            if (row->property("selected").toBool()) marked << row->objectName();
        }
        QCOMPARE(marked, QStringList{"languageRow_" + language});

        // The marked row does nothing.
        const int navigations = h.navigations();
        QVERIFY(h.click("languageRow_" + language));
        testsupport::drainPostedEvents();
        QCOMPARE(h.navigations(), navigations);
        QCOMPARE(preferences->getString(QStringLiteral("app_locale")), std::optional<QString>(language));
        QCOMPARE(h.mirrored(), language == QLatin1String("ar"));

        // Another row: at once, the layout, the texts, the mark and the
        // stored choice follow; the screen stays.
        QVERIFY(h.click("languageRow_" + chosen));
        QTRY_COMPARE(h.mirrored(), mirroredAfter);
        QTRY_COMPARE(preferences->getString(QStringLiteral("app_locale")), std::optional<QString>(chosen));
        QCOMPARE(h.route(), QStringLiteral("language"));
        QTRY_VERIFY(isMarked(h, "languageRow_" + chosen));
        QVERIFY(!isMarked(h, "languageRow_" + language));
        QCOMPARE(S::currentLocaleName(), chosen);
        const QList<QQuickItem*> backs = visibleWithPrefix(h.window()->contentItem(), QStringLiteral("appBarBack"));
        QVERIFY(!backs.isEmpty());
        QCOMPARE(backs[0]->property("text").toString(), S::current().navigationBack());
        QVERIFY(isStartSide(h, h.sceneRect(QStringLiteral("appBarBack")), mirroredAfter));

        // The keyboard: Tab to German, Enter.
        QVERIFY(tabTo(h, QStringLiteral("languageRow_de")));
        h.key(Qt::Key_Return);
        QTRY_COMPARE(preferences->getString(QStringLiteral("app_locale")), std::optional<QString>(QStringLiteral("de")));
        QTRY_COMPARE(h.mirrored(), false);
        QTRY_VERIFY(isMarked(h, QStringLiteral("languageRow_de")));
        QCOMPARE(h.find(QStringLiteral("languageRow_de"))->property("name").toString(), QStringLiteral("Deutsch"));
        QTRY_VERIFY(h.window()->activeFocusItem() &&
                    h.window()->activeFocusItem()->objectName() == QLatin1String("languageRow_de"));
        QCOMPARE(h.route(), QStringLiteral("language"));
    }

    void notifications_data() { languages(); }
    void notifications() {
        QFETCH(QString, language);
        QFETCH(bool, mirrored);
        ScreenHarness h(options(language));
        QVERIFY(openMain(h));
        QVERIFY(h.router()->pushNamed(QStringLiteral("settings")));
        QVERIFY(h.click(QStringLiteral("settingsRow_notifications")));
        QVERIFY(h.waitForRoute(QStringLiteral("notifications")));
        QVERIFY(h.waitFor(QStringLiteral("notificationsSwitch")));
        auto checked = [&h] { return h.find(QStringLiteral("notificationsSwitch"))->property("checked").toBool(); };

        QCOMPARE(h.text(QStringLiteral("notificationsTitle")), S::current().notificationSwitchTitle());
        QVERIFY(!isStartSide(h, h.sceneRect(QStringLiteral("notificationsSwitch")), mirrored));
        QVERIFY(!checked());
        QVERIFY(h.click(QStringLiteral("notificationsSwitch")));
        QTRY_VERIFY(checked());
        QVERIFY(tabTo(h, QStringLiteral("notificationsSwitch")));
        h.key(Qt::Key_Space);
        QTRY_VERIFY(!checked());
        h.key(Qt::Key_Return);
        QTRY_VERIFY(checked());

        // Left and opened again: off, and nothing was stored.
        const QStringList keys = h.registry().get<SharedPreferences>()->getKeys();
        QVERIFY(h.click(QStringLiteral("appBarBack")));
        QVERIFY(h.waitForRoute(QStringLiteral("settings")));
        QVERIFY(h.click(QStringLiteral("settingsRow_notifications")));
        QVERIFY(h.waitForRoute(QStringLiteral("notifications")));
        QVERIFY(h.waitFor(QStringLiteral("notificationsSwitch")));
        QVERIFY(!checked());
        QCOMPARE(h.registry().get<SharedPreferences>()->getKeys(), keys);
    }
};

NORVANE_TEST_MAIN(TstSettingsScreens)

}  // namespace tst_settings_screens
#include "tst_settings_screens.moc"
