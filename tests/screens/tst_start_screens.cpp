// The first screen of a real start in a window: a fresh install lands on the
// welcome screen, a signed-in user on the main screen; the window mirrors
// for Arabic (the page and the popup overlay).
#include "tests/screens/screen_harness.h"

#include <QQmlProperty>
#include <QTest>
#include "support/test_main.h"

namespace tst_start_screens {

using screens::HarnessOptions;
using screens::ScreenHarness;

class TstStartScreens : public QObject {
    Q_OBJECT

private slots:
    void firstScreen_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("fresh, en") << "en" << false << "welcome" << false;
        QTest::newRow("fresh, ar") << "ar" << false << "welcome" << true;
        QTest::newRow("signed in, en") << "en" << true << "main" << false;
        QTest::newRow("signed in, ar") << "ar" << true << "main" << true;
    }
    void firstScreen() {
        QFETCH(QString, language);
        QFETCH(bool, signedIn);
        QFETCH(QString, route);
        QFETCH(bool, mirrored);
        HarnessOptions options;
        options.language = language;
        options.signedIn = signedIn;
        options.dashboardSeen = signedIn;
        options.standInNetwork = false;
        ScreenHarness h(options);
        QVERIFY(h.start());
        QVERIFY(h.waitForRoute(route));
        QCOMPARE(h.mirrored(), mirrored);
        // The window's root item (which holds the popup overlay) mirrors too.
        QQuickItem* content = h.window()->contentItem();
        QCOMPARE(QQmlProperty::read(content, QStringLiteral("LayoutMirroring.enabled"),
                                    qmlContext(h.find(QStringLiteral("appRoot"))))
                     .toBool(),
                 mirrored);
    }
};

NORVANE_TEST_MAIN(TstStartScreens)

}  // namespace tst_start_screens
#include "tst_start_screens.moc"
