// What every screen builds on: plain styled text, mirrored direction icons,
// the icons and pictures, the legal pages and the rule editor opened with
// their extras, the root state holder reached from QML, the reachability
// monitor over the host's connectivity plug-in.
#include "core/di/service_registry.h"
#include "core/navigation/app_router.h"
#include "core/services/connectivity/internet_reachability.h"
#include "app/qml_registration.h"
#include "features/shared/domain/entities/rule_entity.h"
#include "features/shared/domain/web_view_params.h"
#include "features/shared/presentation/navigation_helpers.h"
#include "features/shared/presentation/tinted_svg_provider.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include "support/test_main.h"

namespace tst_screen_groundwork {

namespace {

// A stand-in for the host's connectivity plug-in.
class FakeConnectivity : public QObject {
    Q_OBJECT
public:
    // The list checkConnectivity() answers with. Emitting connectivityChanged does not update it,
    // so a test sets it before it builds the monitor and passes later lists with the signal.
    QStringList now{QStringLiteral("wifi")};
    // The monitor cannot know this local class, so this method and the signal below are within its
    // reach only through Qt's meta-object. Their names and signatures must stay as they are, and
    // Q_INVOKABLE is what makes this one callable that way.
    Q_INVOKABLE QStringList checkConnectivity() const { return now; }
signals:
    void connectivityChanged(const QStringList& connectivity);
};

// Builds one object from a QML snippet. The component dies on return while the object lives on
// with the caller, so the engine has to outlive the returned pointer. A snippet that fails to
// compile or create gives null and a warning with the QML errors, which is why callers check the
// result first.
std::unique_ptr<QObject> create(QQmlEngine& engine, const QByteArray& qml) {
    QQmlComponent component(&engine);
    // The address serves as the base against which relative addresses in the snippet are resolved.
    component.setData(qml, QUrl(QStringLiteral("qrc:/Norvane/App/probe.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (!object) qWarning() << component.errors();
    return object;
}

}  // namespace

// The tests share one engine, while objects and routers are made afresh in each test. A function
// ending in _data fills the table for the test of the same name, which Qt Test then runs once per
// row.
class TstScreenGroundwork : public QObject {
    Q_OBJECT

    QQmlEngine* m_engine = nullptr;

private slots:
    void initTestCase() {
        // As a child of the test object the engine outlives every object a test creates on it.
        m_engine = new QQmlEngine(this);
        prepareEngine(m_engine);
    }
    // Qt Test calls this after every test function and every data row, also after a failed one, so
    // a router registered by one test is not met by the next.
    void cleanup() { ServiceRegistry::instance().reset(); }

    void styledTextNeverReadsMarkup() {
        auto object =
            create(*m_engine, "import QtQuick\nimport Norvane.App\nStyledText { text: '<b>x</b><img src=\"a\">' }");
        QVERIFY(object);
        // The snippet sets no format, so the plain format has to come from StyledText itself. Qt's
        // own default for Text guesses the format and would take these tags for markup.
        QCOMPARE(object->property("textFormat").toInt(), int(Qt::PlainText));
        // Drawn as written: the width of the whole text, tags included.
        QVERIFY(object->property("implicitWidth").toDouble() > 40);
    }

    // The expected values are Qt's alignment flags as integers, because the property is read back
    // as an int.
    void startAlignmentFollowsTheLayoutDirection_data() {
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<int>("alignment");
        QTest::newRow("left to right") << false << int(Qt::AlignLeft);
        QTest::newRow("right to left") << true << int(Qt::AlignRight);
    }
    void startAlignmentFollowsTheLayoutDirection() {
        QFETCH(bool, mirrored);
        QFETCH(int, alignment);
        // Arabic text that begins with a Latin product name.
        const QByteArray qml =
            "import QtQuick\nimport Norvane.App\nItem { width: 300; LayoutMirroring.enabled: " +
            QByteArray(mirrored ? "true" : "false") +
            "; LayoutMirroring.childrenInherit: true\n"
            "property alias label: t\nStyledText { id: t; width: 300; text: 'Norvane VPN \u0645\u0631\u062d\u0628\u0627' } }";
        auto object = create(*m_engine, qml);
        QVERIFY(object);
        auto* label = object->property("label").value<QObject*>();
        // The effective alignment is the one after mirroring; horizontalAlignment itself keeps its
        // set value when the layout is mirrored.
        QCOMPARE(label->property("effectiveHorizontalAlignment").toInt(), alignment);
    }

    // An icon flips only when the layout is mirrored and the icon is directional. The last row
    // holds the layout mirrored and drops the second condition.
    void directionalIconsMirror_data() {
        QTest::addColumn<bool>("mirrored");
        QTest::addColumn<bool>("directional");
        QTest::addColumn<bool>("mirror");
        QTest::newRow("arrow, left to right") << false << true << false;
        QTest::newRow("arrow, right to left") << true << true << true;
        QTest::newRow("picture, right to left") << true << false << false;
    }
    void directionalIconsMirror() {
        QFETCH(bool, mirrored);
        QFETCH(bool, directional);
        QFETCH(bool, mirror);
        // Mirroring is set on the parent, and childrenInherit hands it down to the icon, much as a
        // page would pass it to what it contains.
        const QByteArray qml = "import QtQuick\nimport Norvane.App\nItem { LayoutMirroring.enabled: " +
                               QByteArray(mirrored ? "true" : "false") +
                               "; LayoutMirroring.childrenInherit: true\nproperty alias icon: i\n"
                               "SvgIcon { id: i; asset: 'assets/svg/arrow_right.svg'; directional: " +
                               QByteArray(directional ? "true" : "false") + " } }";
        auto object = create(*m_engine, qml);
        QVERIFY(object);
        QCOMPARE(object->property("icon").value<QObject*>()->property("mirror").toBool(), mirror);
    }

    void everyIconAndPictureDraws_data() {
        QTest::addColumn<QString>("asset");
        // Each name is both the row's label in the test output and the file name put into the
        // path, so a failing row tells which file did not draw.
        for (const char* name : {"share",
                                 "shield",
                                 "burger_icon",
                                 "user",
                                 "settings",
                                 "language_circle",
                                 "cloud_download",
                                 "document",
                                 "document_2",
                                 "star",
                                 "swap",
                                 "exclude",
                                 "location",
                                 "info",
                                 "plus",
                                 "eye",
                                 "closed_eye",
                                 "lock",
                                 "trash_box",
                                 "link",
                                 "qr",
                                 "google",
                                 "circle_right_arrow",
                                 "arrow_right",
                                 "arrow_down",
                                 "delete",
                                 "flag_placeholder"})
            QTest::newRow(name) << QStringLiteral("assets/svg/%1.svg").arg(QLatin1String(name));
        for (const char* name : {"vpn_background", "hand", "two_hands", "background", "peoples"})
            QTest::newRow(name) << QStringLiteral("assets/images/%1.svg").arg(QLatin1String(name));
    }
    void everyIconAndPictureDraws() {
        QFETCH(QString, asset);
        const QImage image = TintedSvgProvider::render(asset, QSize(48, 48), QColor(Qt::black));
        QVERIFY(!image.isNull());
        // Icons are solid strokes; pictures may be faint overlays (the
        // sign-in background is a translucent glow) but never empty.
        const int threshold = asset.startsWith(QLatin1String("assets/images/")) ? 8 : 128;
        int opaque = 0;
        // Each comparison adds 0 or 1. A full 48 by 48 image has 2304 pixels, and at least 21 of
        // them must count, so a few stray dots do not pass for a drawing.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > threshold;
        QVERIFY2(opaque > 20, qPrintable(QString::number(opaque)));
    }

    void legalPageAddresses_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        QTest::newRow("privacy") << "/legal/privacy"
                                 << "https://norvane.example"
                                 << "https://norvane.example/legal/privacy";
        // The slash that ends the base and the one that begins the path must come out as a single
        // slash.
        QTest::newRow("terms, base with slash") << "/legal/tos"
                                                << "https://norvane.example/"
                                                << "https://norvane.example/legal/tos";
        QTest::newRow("bandwidth") << "/legal/bandwidth"
                                   << "https://norvane.example"
                                   << "https://norvane.example/legal/bandwidth";
        // An empty expected address means that the path is refused.
        QTest::newRow("other path") << "/account"
                                    << "https://norvane.example"
                                    << "";
        // This path does begin with /legal/, yet its dot segments resolve to /admin, so a test of
        // the prefix alone would not be enough.
        QTest::newRow("climbing path") << "/legal/../admin"
                                       << "https://norvane.example"
                                       << "";
        QTest::newRow("full address") << "https://evil.example/legal/tos"
                                      << "https://norvane.example"
                                      << "";
        // A base without scheme and host cannot give a web address, so even a valid legal path
        // yields nothing.
        QTest::newRow("no host in base") << "/legal/tos"
                                         << "norvane"
                                         << "";
    }
    void legalPageAddresses() {
        QFETCH(QString, path);
        QFETCH(QString, base);
        QFETCH(QString, url);
        QCOMPARE(AppNavigation::legalPageUrl(path, base), url);
    }

    void openLegalPagePushesTheWebPage() {
        // cleanup() resets the registry after each test, so the router is registered again before
        // anything asks for it.
        ServiceRegistry::instance().registerLazySingleton<AppRouter>(
            [](ServiceRegistry&) { return std::make_shared<AppRouter>(); });
        AppRouter* router = AppNavigation::router();
        // A known starting route makes the refusal below visible: the route must still be settings
        // afterwards.
        QVERIFY(router->goTo(AppRoutes::settings));
        AppNavigation navigation;
        QVERIFY(!navigation.openLegalPage(QStringLiteral("/elsewhere"), QStringLiteral("T")));
        QCOMPARE(router->currentRouteName(), QStringLiteral("settings"));
        QVERIFY(navigation.openLegalPage(QStringLiteral("/legal/privacy"), QStringLiteral("Privacy")));
        QCOMPARE(router->currentRouteName(), QStringLiteral("webview"));
        // value() gives a default-built object when the extra holds another type, so a wrong extra
        // shows up in the comparison of the title.
        const auto params = router->currentExtra().value<WebViewParams>();
        QCOMPARE(params.title, QStringLiteral("Privacy"));
        QCOMPARE(params.url, AppNavigation::legalPageUrl(QStringLiteral("/legal/privacy")));
        // The comparison above would also hold if both addresses were empty; this line rules that
        // out.
        QVERIFY(!params.url.isEmpty());
    }

    void openRuleEditorWithItsRule() {
        ServiceRegistry::instance().registerLazySingleton<AppRouter>(
            [](ServiceRegistry&) { return std::make_shared<AppRouter>(); });
        AppRouter* router = AppNavigation::router();
        QVERIFY(router->goTo(AppRoutes::rules));
        AppNavigation navigation;
        RuleEntity rule(ConfigRequestEntity::fromServer({QStringLiteral("de-1"), QStringLiteral("DE"), false}), 3,
                        QStringLiteral("Work"), false);
        QVERIFY(navigation.openRuleEditor(QVariant::fromValue(rule)));
        QCOMPARE(router->currentRouteName(), QStringLiteral("create-rule"));
        // The rule travels as a QVariant and is compared by value, so the editor must receive all
        // that RuleEntity's comparison looks at.
        QCOMPARE(router->currentExtra().value<RuleEntity>(), rule);
        // Leaves the first editor, so that the second opening is not judged by the route and extra
        // of the first.
        QVERIFY(router->pop());
        // Anything but a rule opens the editor on a new rule.
        QVERIFY(navigation.openRuleEditor(QVariant(QStringLiteral("rule"))));
        QCOMPARE(router->currentRouteName(), QStringLiteral("create-rule"));
        // The string is dropped rather than passed on: the route opens with no extra at all.
        QVERIFY(!router->currentExtra().isValid());
    }

    void reachabilityFromTheConnectivityList_data() {
        QTest::addColumn<QStringList>("connectivity");
        QTest::addColumn<bool>("connected");
        QTest::newRow("wifi") << QStringList{"wifi"} << true;
        QTest::newRow("ethernet and vpn") << QStringList{"ethernet", "other"} << true;
        QTest::newRow("none") << QStringList{"none"} << false;
        QTest::newRow("empty") << QStringList{} << false;
    }
    void reachabilityFromTheConnectivityList() {
        QFETCH(QStringList, connectivity);
        QFETCH(bool, connected);
        // The status is reduced to connected or not, so the rows for none and for an empty list
        // accept any status other than connected.
        QCOMPARE(HostInternetReachability::statusOf(connectivity) == InternetStatus::connected, connected);
    }

    void reachabilityFollowsThePlugin() {
        FakeConnectivity plugin;
        // Set before the monitor is built, since its first status is read from the plug-in without
        // any signal.
        plugin.now = {QStringLiteral("none")};
        HostInternetReachability monitor(&plugin);
        QVERIFY(monitor.status() == InternetStatus::disconnected);
        // Declared before the subscription whose callback writes to it, and therefore destroyed
        // after it.
        QList<InternetStatus> seen;
        BusSubscription subscription = monitor.onStatusChange([&](InternetStatus s) { seen.append(s); });
        emit plugin.connectivityChanged({QStringLiteral("wifi")});
        emit plugin.connectivityChanged({QStringLiteral("ethernet")});  // still connected: no change
        emit plugin.connectivityChanged({QStringLiteral("none")});
        // Three signals leave two entries: none to wifi notes connected, wifi to ethernet notes
        // nothing, and ethernet to none notes disconnected. The check is repeated for a while, so
        // it also holds when notifications arrive through the event loop.
        QTRY_VERIFY(seen == (QList<InternetStatus>{InternetStatus::connected, InternetStatus::disconnected}));
        // Without the plug-in the internet counts as reachable.
        QVERIFY(HostInternetReachability(nullptr).status() == InternetStatus::connected);
    }
};

NORVANE_TEST_MAIN(TstScreenGroundwork)

}  // namespace tst_screen_groundwork
#include "tst_screen_groundwork.moc"
