// A change of language reaches every screen at once, in a real window, from
// English to Arabic and from Arabic to Russian: chosen in Settings ->
// Language, the main screen beneath comes back fully in the new language
// (status, Connect, the quota line, the next reset, speed and ping, the
// server's country), and the server list and the account page opened after
// it are in the new language too; a page that is open while the language
// changes (the server list, the rule list, the network screen, the account
// page) shows the new language in place, and the old one again when it
// changes back.
#include "tests/screens/screen_harness.h"

#include "core/buses/app_event.h"
#include "core/buses/inner_datasources.h"
#include "core/enums/enums.h"
#include "core/navigation/app_router.h"
#include "core/utils/formatters.h"
#include "features/routing/domain/repositories/routing_repository.h"
#include "features/shared/presentation/countries/country_table.h"
#include "l10n/s.h"
#include "tests/support/coro.h"

#include <QTest>
#include "support/test_main.h"

#include <functional>

namespace tst_language_switch {

using screens::HarnessOptions;
using screens::ScreenHarness;

namespace {

// The language each row changes to.
QString targetOf(const QString& language) {
    return language == QLatin1String("en") ? QStringLiteral("ar") : QStringLiteral("ru");
}

// What the main screen shows that the state holder formats.
struct MainTexts {
    QString status, button, leading, unit, reset, speedValue, speedLabel, pingValue, pingLabel, country;
    bool operator==(const MainTexts&) const = default;
    QStringList fields() const {
        return {status, button, leading, unit, reset, speedValue, speedLabel, pingValue, pingLabel, country};
    }
};

// The texts in the language in effect, for the demo account on the first
// server, disconnected.
MainTexts expectedMain(ScreenHarness& h) {
    const S& s = S::current();
    const QDateTime nextReset = QDateTime::fromString(h.backend().account(h.demoEmail())->nextReset, Qt::ISODate);
    return {status(VpnConnectionType::disconnected),
            buttonText(VpnConnectionType::disconnected),
            s.dashboardTrafficAvailable() + QLatin1Char(' '),
            s.commonGB(),
            DateFormatter::inDaysOrHours(nextReset, QDateTime::currentDateTime()).value_or(QString()),
            s.dashboardConnectedInformationSpeedKbps(NumX::format(qint64(0))),
            s.dashboardConnectedInformationSpeed(),
            s.dashboardConnectedInformationPingMs(NumX::format(qint64(0)) + NumX::format(qint64(0))),
            s.dashboardConnectedInformationPing(),
            CountryTable::instance().name(QStringLiteral("DE"))};
}

QString property(ScreenHarness& h, const char* objectName, const char* name) {
    QQuickItem* item = h.find(QString::fromLatin1(objectName));
    return item ? item->property(name).toString() : QStringLiteral("<no %1>").arg(QLatin1String(objectName));
}

MainTexts shownMain(ScreenHarness& h) {
    return {h.text(QStringLiteral("serverStatus")),     h.text(QStringLiteral("servicePlanSwitch")),
            property(h, "trafficRemaining", "leading"), property(h, "trafficRemaining", "unitText"),
            h.text(QStringLiteral("trafficReset")),     property(h, "servicePlanSpeed", "value"),
            property(h, "servicePlanSpeed", "label"),   property(h, "servicePlanPing", "value"),
            property(h, "servicePlanPing", "label"),    h.text(QStringLiteral("serverCountryName"))};
}

// Each text of `next` differs from the one of `previous` (so the
// comparisons below tell the languages apart).
void verifyAllDiffer(const QStringList& previous, const QStringList& next) {
    QCOMPARE(previous.size(), next.size());
    for (qsizetype i = 0; i < next.size(); ++i) QVERIFY2(previous.at(i) != next.at(i), qPrintable(next.at(i)));
}

// A rule without a name, on the second server.
RuleEntity unnamedRule() {
    return RuleEntity(ConfigRequestEntity{RemoteVpnServerEntity{QStringLiteral("nl-ams-1"), QStringLiteral("NL"), false},
                                          RoutingEntity{RoutingMode::inclusive, GeoMap{{"PL", "direct_out"}}},
                                          {}},
                      1, std::nullopt, false);
}

// `expected` when `text` holds it, else the whole text (for the message).
QString part(const QString& text, const QString& expected) {
    return text.contains(expected) ? expected : text;
}

// What the server list shows, and the same in the language in effect: the
// rule's title, the rule's main server label and country, a server's name.
QStringList shownServerList(ScreenHarness& h) {
    const QString summary = h.text(QStringLiteral("ruleItemSummary"));
    QQuickItem* server = h.find(QStringLiteral("serverRow_nl-ams-1"));
    return {h.text(QStringLiteral("ruleItemTitle")),
            part(summary, S::current().routingCustomRoutingYourRulesMainServer()),
            part(summary, CountryTable::instance().name(QStringLiteral("NL"))),
            server ? server->property("name").toString() : QString()};
}
QStringList expectedServerList() {
    const QString netherlands = CountryTable::instance().name(QStringLiteral("NL"));
    return {S::current().routingUnnamedRule(), S::current().routingCustomRoutingYourRulesMainServer(), netherlands,
            netherlands};
}

// What the account page shows of its state holder's texts: the plan's
// title, the unit of the remaining traffic.
QStringList shownAccount(ScreenHarness& h) {
    return {property(h, "subscriptionPlan", "label"),
            part(h.text(QStringLiteral("remainingText")), S::current().commonGB())};
}
QStringList expectedAccount() {
    return {S::current().accountSubscriptionDescriptionSubscriptionPlan(), S::current().commonGB()};
}

// Presses Tab until the named item has the keyboard focus.
bool tabTo(ScreenHarness& h, const QString& objectName) {
    for (int i = 0; i < 60; ++i) {
        QQuickItem* focused = h.window()->activeFocusItem();
        if (focused && focused->objectName() == objectName) return true;
        h.key(Qt::Key_Tab);
    }
    return false;
}

}  // namespace

class TstLanguageSwitch : public QObject {
    Q_OBJECT

    static HarnessOptions options(const QString& language) { return HarnessOptions::signedInUser(language); }

    static bool openMain(ScreenHarness& h) { return h.openMainScreen() && h.waitFor(QStringLiteral("trafficReset")); }

    // The change of language as the language screen sends it.
    static void changeLanguage(ScreenHarness& h, const QString& language) {
        h.registry().get<AppInnerDatasource>()->add(AppEvent::changeLocale(l10n::AppLocale(language)));
    }

private slots:
    void mainScreenAfterTheSettings_data() { screens::addLanguageRows(); }
    void mainScreenAfterTheSettings() {
        QFETCH(QString, language);
        const QString target = targetOf(language);
        ScreenHarness h(options(language));
        QVERIFY(openMain(h));
        testsupport::run(h.registry().get<RoutingRepository>()->saveRule(unnamedRule()));
        const MainTexts before = expectedMain(h);
        QTRY_COMPARE(shownMain(h).fields(), before.fields());

        // Settings -> Language -> the other language -> back -> back.
        QVERIFY(h.click(QStringLiteral("burgerButton")));
        QVERIFY(h.click(QStringLiteral("drawerSettings")));
        QVERIFY(h.waitForRoute(QStringLiteral("settings")));
        QVERIFY(h.click(QStringLiteral("settingsRow_language")));
        QVERIFY(h.waitForRoute(QStringLiteral("language")));
        // (By the keyboard: Russian lies below the window's edge.)
        QVERIFY(tabTo(h, QStringLiteral("languageRow_") + target));
        h.key(Qt::Key_Space);
        QTRY_COMPARE(S::currentLocaleName().left(2), target);
        QVERIFY(h.click(QStringLiteral("appBarBack")));
        QVERIFY(h.waitForRoute(QStringLiteral("settings")));
        QVERIFY(h.click(QStringLiteral("appBarBack")));
        QVERIFY(h.waitForRoute(QStringLiteral("main")));

        // The main screen that stayed beneath, fully in the new language.
        const MainTexts after = expectedMain(h);
        verifyAllDiffer(before.fields(), after.fields());
        QTRY_COMPARE(shownMain(h).fields(), after.fields());
        QCOMPARE(h.mirrored(), target == QLatin1String("ar"));

        // The server list and the account page opened now.
        QVERIFY(h.click(QStringLiteral("serverCountryInfo")));
        QVERIFY(h.waitForRoute(QStringLiteral("servers")));
        QVERIFY(h.waitFor(QStringLiteral("ruleItemTitle")));
        QCOMPARE(shownServerList(h), expectedServerList());
        QVERIFY(h.click(QStringLiteral("appBarBack")));
        QVERIFY(h.waitForRoute(QStringLiteral("main")));
        QVERIFY(h.click(QStringLiteral("burgerButton")));
        QVERIFY(h.click(QStringLiteral("drawerAccount")));
        QVERIFY(h.waitForRoute(QStringLiteral("profile")));
        QVERIFY(h.waitFor(QStringLiteral("remainingText")));
        QCOMPARE(shownAccount(h), expectedAccount());
    }

    void openPagesFollowTheLanguage_data() { screens::addLanguageRows(); }
    void openPagesFollowTheLanguage() {
        QFETCH(QString, language);
        const QString target = targetOf(language);
        ScreenHarness h(options(language));
        h.backend().setHomeCountryCode(QStringLiteral("PL"));
        QVERIFY(openMain(h));
        testsupport::run(h.registry().get<RoutingRepository>()->saveRule(unnamedRule()));

        struct Page {
            QString route;
            QString ready;  // an item shown once the page has loaded
            std::function<QStringList()> shown;
            std::function<QStringList()> expected;
        };
        const QList<Page> pages{
            {QStringLiteral("servers"), QStringLiteral("ruleItemTitle"), [&] { return shownServerList(h); },
             expectedServerList},
            {QStringLiteral("rules"), QStringLiteral("ruleTitle"),
             [&] { return QStringList{h.text(QStringLiteral("ruleTitle"))}; },
             [] { return QStringList{S::current().routingUnnamedRule()}; }},
            {QStringLiteral("network"), QStringLiteral("networkCountryName"),
             [&] { return QStringList{h.text(QStringLiteral("networkCountryName"))}; },
             [] { return QStringList{CountryTable::instance().name(QStringLiteral("PL"))}; }},
            {QStringLiteral("profile"), QStringLiteral("remainingText"), [&] { return shownAccount(h); }, expectedAccount},
        };
        for (const Page& page : pages) {
            QVERIFY(h.router()->pushNamed(page.route));
            QVERIFY(h.waitForRoute(page.route));
            QVERIFY(h.waitFor(page.ready));
            const QStringList before = page.expected();
            QTRY_COMPARE(page.shown(), before);
            // The language changes while the page is open, and changes back.
            changeLanguage(h, target);
            QTRY_COMPARE(S::currentLocaleName().left(2), target);
            verifyAllDiffer(before, page.expected());
            QTRY_COMPARE(page.shown(), page.expected());
            changeLanguage(h, language);
            QTRY_COMPARE(S::currentLocaleName().left(2), language);
            QTRY_COMPARE(page.shown(), before);
            QVERIFY(h.click(QStringLiteral("appBarBack")));
            QVERIFY(h.waitForRoute(QStringLiteral("main")));
        }
    }
};

NORVANE_TEST_MAIN(TstLanguageSwitch)

}  // namespace tst_language_switch
#include "tst_language_switch.moc"
