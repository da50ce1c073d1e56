#include "core/navigation/app_router.h"
#include "features/shared/domain/web_view_params.h"

#include <QSignalSpy>
#include <QSet>
#include <QTest>
#include "support/test_main.h"

namespace tst_app_router {

// A stand-in extra value for the rule editor's route.
struct SampleRule {
    int index = 0;
    bool operator==(const SampleRule&) const = default;
};

}  // namespace tst_app_router

Q_DECLARE_METATYPE(tst_app_router::SampleRule)

namespace tst_app_router {

class TestAppRouter : public QObject {
    Q_OBJECT

private slots:
    void routesTable_data() {
        QTest::addColumn<QString>("routeName");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("chain");
        const auto row = [](const char* name, const char* path, const char* member, const char* location,
                            QStringList chain) { QTest::newRow(name) << name << path << member << location << chain; };
        row("init-loader", "/init-loader", "init", "/init-loader", {"init-loader"});
        row("create-rule", "create-rule", "createRule", "/main/create-rule", {"main", "create-rule"});
        row("rules", "rules", "rules", "/main/rules", {"main", "rules"});
        row("routing", "routing", "routingFirst", "/main/routing", {"main", "routing"});
        row("routing-empty", "routing-empty", "routingEmpty", "/main/routing-empty", {"main", "routing-empty"});
        row("network", "network", "network", "/main/settings/network", {"main", "settings", "network"});
        row("notifications", "notifications", "notifications", "/main/settings/notifications",
            {"main", "settings", "notifications"});
        row("main", "/main", "main", "/main", {"main"});
        row("change-email", "change-email", "changeEmail", "/main/profile/change-email",
            {"main", "profile", "change-email"});
        row("change-password", "change-password", "changePassword", "/main/profile/change-password",
            {"main", "profile", "change-password"});
        row("language", "language", "language", "/main/settings/language", {"main", "settings", "language"});
        row("profile", "profile", "profile", "/main/profile", {"main", "profile"});
        row("settings", "settings", "settings", "/main/settings", {"main", "settings"});
        row("dashboard", "/dashboard", "dashboard", "/dashboard", {"dashboard"});
        row("welcome", "/welcome", "welcome", "/welcome", {"welcome"});
        row("registration-by-email", "/registration-by-email", "registrationByEmail", "/registration-by-email",
            {"registration-by-email"});
        row("login-by-email", "/login-by-email", "loginByEmail", "/login-by-email", {"login-by-email"});
        row("webview", "/webview", "webview", "/webview", {"webview"});
        row("reset-password", "/reset-password", "resetPassword", "/reset-password", {"reset-password"});
        row("referral", "referral", "referral", "/main/referral", {"main", "referral"});
        row("servers", "servers", "servers", "/main/servers", {"main", "servers"});
        row("accept-vpn-privacy-policy", "/accept-vpn-privacy-policy", "acceptVpnPrivacyPolicy",
            "/main/accept-vpn-privacy-policy", {"main", "accept-vpn-privacy-policy"});
    }
    void routesTable() {
        QFETCH(QString, routeName);
        QFETCH(QString, path);
        QFETCH(QString, member);
        QFETCH(QString, location);
        QFETCH(QStringList, chain);

        const auto route = approutes::fromRouteName(routeName);
        QVERIFY(route.has_value());
        QCOMPARE(approutes::path(*route), path);
        QCOMPARE(approutes::toString(*route), "AppRoutes." + member);
        QCOMPARE(AppRouter::locationOf(*route), location);
        QCOMPARE(AppRouter::routeAt(location), route);

        AppRouter router;
        const QVariant extra = *route == AppRoutes::webview
                                   ? QVariant::fromValue(WebViewParams{"https://example.invalid/legal/tos", "Terms"})
                                   : QVariant();
        QVERIFY(router.goNamed(routeName, extra));
        QCOMPARE(router.location(), location);
        QCOMPARE(router.pageChain(), chain);
        QCOMPARE(router.currentRouteName(), routeName);
    }

    void everyRouteIsFoundByItsName() {
        QSet<QString> names;
        for (AppRoutes route : approutes::all) {
            const QString name = approutes::routeName(route);
            QCOMPARE(approutes::fromRouteName(name), std::optional<AppRoutes>(route));
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
        }
    }

    void startsAtInitLoader() {
        AppRouter router;
        QCOMPARE(router.location(), QString("/init-loader"));
        QCOMPARE(router.pageChain(), QStringList{"init-loader"});
        QVERIFY(!router.canPop());
    }

    void redirect_data() {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("expected");
        QTest::newRow("https link") << "https://norvane.invalid/main"
                                    << "/init-loader";
        QTest::newRow("http link") << "http://host/settings"
                                   << "/init-loader";
        QTest::newRow("plain location") << "/main/settings"
                                        << "/main/settings";
        QTest::newRow("scheme inside") << "/main?x=https://a"
                                       << "/main?x=https://a";
        QTest::newRow("upper case scheme is not a web address") << "HTTPS://x"
                                                                << "HTTPS://x";
    }
    void redirect() {
        QFETCH(QString, requested);
        QFETCH(QString, expected);
        QCOMPARE(AppRouter::redirect(requested), expected);
    }

    void webAddressAsLocationEndsAtInitLoader() {
        AppRouter router;
        QVERIFY(router.goNamed("main"));
        QVERIFY(router.go("https://norvane.invalid/welcome"));
        QCOMPARE(router.location(), QString("/init-loader"));
    }

    void unknownLocationKeepsTheCurrentOne() {
        AppRouter router;
        router.goNamed("welcome");
        QVERIFY(!router.go("/nowhere"));
        QVERIFY(!router.goNamed("nowhere"));
        QCOMPARE(router.location(), QString("/welcome"));
    }

    void goingBackFromLanguage() {
        AppRouter router;
        router.goNamed("main");
        QVERIFY(router.goNamed("language"));
        QCOMPARE(router.pageChain(), (QStringList{"main", "settings", "language"}));
        QVERIFY(router.canPop());
        QVERIFY(router.pop());
        QCOMPARE(router.location(), QString("/main/settings"));
        QVERIFY(router.pop());
        QCOMPARE(router.location(), QString("/main"));
        QVERIFY(!router.pop());
        QCOMPARE(router.location(), QString("/main"));
    }

    void pushPutsOnePageOnTop() {
        AppRouter router;
        router.goNamed("main");
        QVERIFY(router.pushNamed("settings"));
        QVERIFY(router.pushNamed("language"));
        QCOMPARE(router.pageChain(), (QStringList{"main", "settings", "language"}));
        QVERIFY(router.pushNamed("accept-vpn-privacy-policy"));
        QCOMPARE(router.location(), QString("/main/accept-vpn-privacy-policy"));
        QCOMPARE(router.pageChain(), (QStringList{"main", "settings", "language", "accept-vpn-privacy-policy"}));
        // A go replaces the whole stack.
        QVERIFY(router.goNamed("welcome"));
        QCOMPARE(router.pageChain(), QStringList{"welcome"});
    }

    void extras() {
        AppRouter router;
        router.goNamed("main");
        QVERIFY(router.goNamed("create-rule"));
        QVERIFY(!router.currentExtra().isValid());
        QVERIFY(router.pushNamed("create-rule", QVariant::fromValue(SampleRule{4})));
        QCOMPARE(router.currentExtra().value<SampleRule>(), SampleRule{4});
        // Routes without an extra drop one that is passed.
        QVERIFY(router.goNamed("settings", QVariant::fromValue(SampleRule{1})));
        QVERIFY(!router.currentExtra().isValid());
        // The web page is entered only with its parameters.
        QVERIFY(!router.goNamed("webview"));
        QCOMPARE(router.location(), QString("/main/settings"));
        const WebViewParams params{"https://example.invalid/legal/privacy", "Privacy"};
        QVERIFY(router.pushNamed("webview", QVariant::fromValue(params)));
        QCOMPARE(router.currentExtra().value<WebViewParams>(), params);
    }

    void stackModelNestsShells() {
        AppRouter router;
        RouteStackModel* root = router.stack();
        QCOMPARE(root->count(), 1);
        QCOMPARE(root->data(root->index(0), RouteStackModel::KindRole).toString(), QString("page"));

        router.goNamed("rules");
        QCOMPARE(root->count(), 1);
        QCOMPARE(root->data(root->index(0), RouteStackModel::ShellIdRole).toString(), QString("main"));
        RouteStackModel* mainStack = root->childStack(0);
        QVERIFY(mainStack);
        QCOMPARE(mainStack->count(), 2);
        QCOMPARE(mainStack->data(mainStack->index(0), RouteStackModel::RouteNameRole).toString(), QString("main"));
        QCOMPARE(mainStack->data(mainStack->index(1), RouteStackModel::ShellIdRole).toString(), QString("routingMain"));
        RouteStackModel* routing = mainStack->childStack(1);
        QVERIFY(routing);
        QCOMPARE(routing->count(), 1);
        QCOMPARE(routing->data(routing->index(0), RouteStackModel::RouteNameRole).toString(), QString("rules"));

        // Pages that stay keep their rows: going to create-rule removes and
        // inserts only inside the routing shell.
        QSignalSpy mainRemoved(mainStack, &QAbstractItemModel::rowsRemoved);
        QSignalSpy routingInserted(routing, &QAbstractItemModel::rowsInserted);
        router.goNamed("create-rule");
        QCOMPARE(mainRemoved.count(), 0);
        QCOMPARE(routingInserted.count(), 1);
        QCOMPARE(root->childStack(0), mainStack);
        QCOMPARE(routing->data(routing->index(0), RouteStackModel::RouteNameRole).toString(), QString("create-rule"));

        // Leaving the main shell replaces the root row.
        router.goNamed("welcome");
        QCOMPARE(root->data(root->index(0), RouteStackModel::ShellIdRole).toString(), QString("auth"));
        QCOMPARE(root->childStack(0)->data(root->childStack(0)->index(0), RouteStackModel::RouteNameRole).toString(),
                 QString("welcome"));
    }

    void locationSignal() {
        AppRouter router;
        QSignalSpy spy(&router, &AppRouter::locationChanged);
        router.goNamed("main");
        router.goNamed("main");
        QCOMPARE(spy.count(), 1);
    }
};

NORVANE_TEST_GUILESS_MAIN(TestAppRouter)

}  // namespace tst_app_router
#include "tst_app_router.moc"
