// The web page route's state: the address is handed to the system browser
// once, when it is known, and the page learns whether anything opened it (no
// browser, or an address that is not a web address, is a failure it shows);
// a tap hands it over again and the outcome follows.
#include "features/shared/presentation/web_view_page_state.h"

#include <QSignalSpy>
#include <QTest>
#include "support/test_main.h"

namespace tst_web_view_page {

class TstWebViewPage : public QObject {
    Q_OBJECT

private slots:
    void handsTheAddressOverOnce_data() {
        QTest::addColumn<bool>("opens");
        QTest::newRow("a browser opens it") << true;
        QTest::newRow("nothing opens it") << false;
    }
    void handsTheAddressOverOnce() {
        QFETCH(bool, opens);
        QStringList handed;
        WebViewPageState state([&](const QString& url) {
            handed << url;
            return opens;
        });
        QSignalSpy changed(&state, &WebViewPageState::stateChanged);
        QVERIFY(!state.handedOver());
        QVERIFY(!state.browserFailed());

        // No address yet (the route's extra arrives later): nothing happens.
        state.setUrl(QString());
        QVERIFY(handed.isEmpty());
        QVERIFY(!state.handedOver());

        state.setUrl(QStringLiteral("https://norvane.test/legal/privacy"));
        QCOMPARE(handed, QStringList{QStringLiteral("https://norvane.test/legal/privacy")});
        QVERIFY(state.handedOver());
        QCOMPARE(state.browserFailed(), !opens);
        QCOMPARE(changed.count(), 1);

        // The same address again, or a later one, is not handed over again.
        state.setUrl(QStringLiteral("https://norvane.test/legal/privacy"));
        state.setUrl(QStringLiteral("https://norvane.test/legal/tos"));
        QCOMPARE(handed.size(), 1);
        QCOMPARE(state.url(), QStringLiteral("https://norvane.test/legal/privacy"));
    }

    // A tap hands it over again; the notice follows the last outcome.
    void aTapTriesAgain() {
        bool opens = false;
        int calls = 0;
        WebViewPageState state([&](const QString&) {
            ++calls;
            return opens;
        });
        QVERIFY(!state.open());
        QCOMPARE(calls, 0);  // no address: nothing to open
        state.setUrl(QStringLiteral("https://norvane.test/legal/tos"));
        QVERIFY(state.browserFailed());
        QSignalSpy changed(&state, &WebViewPageState::stateChanged);
        QVERIFY(!state.open());
        QCOMPARE(changed.count(), 0);
        opens = true;
        QVERIFY(state.open());
        QVERIFY(!state.browserFailed());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(calls, 3);
    }

    // Through the application's opener: an address that is not a web address
    // is refused, and the page says that nothing opened it.
    void aRefusedAddressCountsAsNotOpened() {
        WebViewPageState state;
        state.setUrl(QStringLiteral("file:///etc/passwd"));
        QVERIFY(state.handedOver());
        QVERIFY(state.browserFailed());
    }
};

NORVANE_TEST_MAIN(TstWebViewPage)

}  // namespace tst_web_view_page
#include "tst_web_view_page.moc"
