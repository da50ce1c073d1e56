// The settings screen's entries and where each row leads.
#include "core/navigation/app_router.h"
#include "core/services/platform/app_review_service.h"
#include "features/settings/presentation/settings_page_state.h"
#include "features/shared/domain/web_view_params.h"
#include "l10n/s.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_settings_page {

namespace {

// Counts how often the store listing is asked for and opens nothing. The two connection hooks
// complete without leaving a trace, so a count above zero can only come from openStoreListing().
class FakeReview final : public AppReviewService {
public:
    int storeListings = 0;
    QCoro::Task<void> onVpnConnected() override { co_return; }
    QCoro::Task<void> onVpnConnectionFailed() override { co_return; }
    QCoro::Task<void> openStoreListing() override {
        ++storeListings;
        co_return;
    }
};

}  // namespace

// Each test builds its page state through page(), on the router and review service that init() has
// made afresh. The tests then call activate() or read the entries model, and judge the outcome by
// the router's page chain, the model's signals or the two counters.
class TstSettingsPage : public QObject {
    Q_OBJECT

    std::shared_ptr<AppRouter> m_router;
    std::shared_ptr<FakeReview> m_review;
    int m_reviewLookups = 0;

    // The review service is handed over as a lookup, not as an object, so m_reviewLookups shows
    // when it is asked for as well as how often. The lookup captures this fixture and returns the
    // m_review of the moment it is called.
    std::unique_ptr<SettingsPageState> page(AppRoutes routingPage) {
        return std::make_unique<SettingsPageState>(m_router, routingPage, [this] {
            ++m_reviewLookups;
            return m_review;
        });
    }

private slots:
    void initTestCase() { S::load(QStringLiteral("en")); }
    // The loaded language is shared by the whole process, and entriesFollowTheLanguage() leaves
    // Russian behind. Qt Test runs cleanup() even after a failed check, so the English texts
    // expected elsewhere hold whatever the order of the tests.
    void cleanup() { S::load(QStringLiteral("en")); }

    // Runs before each test and each data row. Settings is pushed on top of main, so the page
    // under test sits on a real stack and a pop from a target lands on settings again. If the push
    // fails, the test function is not run at all.
    void init() {
        m_router = std::make_shared<AppRouter>();
        m_router->goNamed(QStringLiteral("main"));
        QVERIFY(m_router->pushNamed(QStringLiteral("settings")));
        m_review = std::make_shared<FakeReview>();
        m_reviewLookups = 0;
    }

    void entries() {
        auto settings = page(AppRoutes::routingFirst);
        const QList<SettingsEntry> entries = settings->entries()->rows();
        QStringList kinds, texts, icons;
        for (const SettingsEntry& entry : entries) {
            kinds << entry.kind;
            texts << entry.text;
            icons << entry.icon;
        }
        // The three lists take one item per entry, the gap included, so an index means the same
        // entry in each: 5 is the routing row in kinds, texts and icons alike.
        QCOMPARE(kinds, (QStringList{"title", "row", "row", "row", "row", "row", "gap", "title", "row", "row", "row"}));
        QCOMPARE(texts, (QStringList{"Profile settings", "Language", "Notifications", "Select a server", "Network",
                                     "Routing", "", "About", "Privacy Policy", "Terms of Service", "Rate us"}));
        QCOMPARE(icons[1], QStringLiteral("assets/svg/language_circle.svg"));
        QCOMPARE(icons[5], QStringLiteral("assets/svg/share.svg"));
        QCOMPARE(icons[10], QStringLiteral("assets/svg/star.svg"));
        // Only the routing row carries the badge.
        QCOMPARE(entries[5].badge, S::current().settingsNew());
        QCOMPARE(entries[4].badge, QString());
        // The roles the page reads.
        SettingsEntriesModel* model = settings->entries();
        // Roles are found by their names, since their numbers are not fixed here. QHash::key()
        // returns 0 for a name it lacks, so a renamed role shows up as a wrong value below, not as
        // a failed lookup.
        const QHash<int, QByteArray> roles = model->roleNames();
        QCOMPARE(model->rowCount(), 11);
        QCOMPARE(model->data(model->index(5), roles.key("kind")).toString(), QStringLiteral("row"));
        QCOMPARE(model->data(model->index(5), roles.key("text")).toString(), QStringLiteral("Routing"));
        QCOMPARE(model->data(model->index(5), roles.key("icon")).toString(), QStringLiteral("assets/svg/share.svg"));
        QCOMPARE(model->data(model->index(5), roles.key("badge")).toString(), S::current().settingsNew());
        QCOMPARE(model->data(model->index(5), roles.key("action")).toString(), QStringLiteral("routing"));
    }

    // A change of language changes the texts of the entries in place: a
    // dataChanged of the text (and the badge) on each entry with a text, no
    // entry inserted, removed, moved or reset.
    void entriesFollowTheLanguage() {
        // The page is built while English is loaded and the signals are connected before the
        // switch, so the list records just what the change of language causes.
        auto settings = page(AppRoutes::routingFirst);
        SettingsEntriesModel* model = settings->entries();
        QStringList notified;
        connect(model, &QAbstractItemModel::rowsInserted, this, [&] { notified << "insert"; });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [&] { notified << "remove"; });
        connect(model, &QAbstractItemModel::rowsMoved, this, [&] { notified << "move"; });
        connect(model, &QAbstractItemModel::modelReset, this, [&] { notified << "reset"; });
        connect(model, &QAbstractItemModel::dataChanged, this,
                [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
                    QStringList names;
                    for (int role : roles) names << QString::fromLatin1(model->roleNames().value(role));
                    // One signal may cover a range of rows. Writing out one item per row, such as
                    // "3 text", keeps the expectation independent of how the model groups its
                    // rows.
                    for (int i = from.row(); i <= to.row(); ++i) notified << QString::number(i) + " " + names.join(' ');
                });
        S::load(QStringLiteral("ru"));
        // Row 6 is missing because it is the gap, which has no text to change. The exact match
        // also rules out an insert, remove, move or reset, as each of those would have added its
        // own word.
        QCOMPARE(notified, (QStringList{"0 text", "1 text", "2 text", "3 text", "4 text", "5 text badge", "7 text",
                                        "8 text", "9 text", "10 text"}));
        // The rows updated in place must equal a list built from nothing in the new language, so
        // no entry may keep an English remnant.
        QCOMPARE(model->rows(), settingsentries::entries());
        QCOMPARE(model->rows()[10].text, S::current().settingsRateUs());
    }

    // The routing action has three rows because its target depends on the page given to the
    // constructor: routingFirst leads to the introduction, rules to the list and routingEmpty to
    // the empty page. The enum travels as an int and is cast back in the test.
    void rowsLeadTo_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("routingPage");
        QTest::addColumn<QString>("top");

        QTest::newRow("language") << "language" << int(AppRoutes::routingFirst) << "language";
        QTest::newRow("notifications") << "notifications" << int(AppRoutes::routingFirst) << "notifications";
        QTest::newRow("servers") << "servers" << int(AppRoutes::routingFirst) << "servers";
        QTest::newRow("network") << "network" << int(AppRoutes::routingFirst) << "network";
        QTest::newRow("routing introduction") << "routing" << int(AppRoutes::routingFirst) << "routing";
        QTest::newRow("rule list") << "routing" << int(AppRoutes::rules) << "rules";
        QTest::newRow("no rules yet") << "routing" << int(AppRoutes::routingEmpty) << "routing-empty";
        QTest::newRow("privacy policy") << "privacy" << int(AppRoutes::routingFirst) << "webview";
    }

    void rowsLeadTo() {
        QFETCH(QString, action);
        QFETCH(int, routingPage);
        QFETCH(QString, top);
        // The page state is a temporary that is gone after this statement, so the navigation has
        // to be done by the time activate() returns.
        page(AppRoutes(routingPage))->activate(action);
        QCOMPARE(m_router->pageChain().last(), top);
        // Every target is pushed on top: back returns to the settings screen.
        QVERIFY(m_router->pop());
        QCOMPARE(m_router->pageChain().last(), QStringLiteral("settings"));
    }

    void legalRowsOpenTheWebPage_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("privacy") << "privacy"
                                 << "/legal/privacy"
                                 << "Privacy Policy";
        QTest::newRow("terms") << "terms"
                               << "/legal/tos"
                               << "Terms of Service";
    }

    void legalRowsOpenTheWebPage() {
        QFETCH(QString, action);
        QFETCH(QString, path);
        QFETCH(QString, title);
        page(AppRoutes::routingFirst)->activate(action);
        // value() gives a default WebViewParams if the route carries something else, and the
        // address check below then fails on the missing start.
        const WebViewParams params = m_router->currentExtra().value<WebViewParams>();
        // Only the start and the end of the address are fixed, which leaves the host open.
        QVERIFY2(params.url.startsWith(QStringLiteral("http")) && params.url.endsWith(path), qPrintable(params.url));
        QVERIFY(!params.url.contains(QStringLiteral("//legal")));
        QCOMPARE(params.title, title);
    }

    void rateUsAsksTheReviewServiceAtTheTap() {
        auto settings = page(AppRoutes::routingFirst);
        // Building the page must not fetch the service yet; the lookup belongs to the tap.
        QCOMPARE(m_reviewLookups, 0);
        settings->activate(QStringLiteral("rate"));
        // The listing is opened by a coroutine, so the check lets the event loop run until the
        // count arrives or the time is up. The page state is kept in a local variable to stay
        // alive meanwhile.
        QTRY_COMPARE(m_review->storeListings, 1);
        QCOMPARE(m_reviewLookups, 1);
        // Rating leaves the page stack as it was, unlike the other rows.
        QCOMPARE(m_router->pageChain().last(), QStringLiteral("settings"));
    }
};

NORVANE_TEST_MAIN(TstSettingsPage)

}  // namespace tst_settings_page
#include "tst_settings_page.moc"
