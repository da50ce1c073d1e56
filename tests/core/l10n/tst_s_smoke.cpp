// Quick end-to-end check of the generated accessor in English.
#include "core/l10n/message_registry.h"
#include "l10n/s.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_s_smoke {

class TstSSmoke : public QObject {
    Q_OBJECT

private slots:
    void englishTexts() {
        S& s = S::load(QStringLiteral("en"));
        QCOMPARE(S::currentLocaleName(), QStringLiteral("en"));
        QCOMPARE(s.settingsTitle(), QStringLiteral("Settings"));
        QCOMPARE(s.errorsTrafficNotAvailable(), QStringLiteral("VPN traffic is not available"));
        QCOMPARE(s.notificationSwitchTitle(), QStringLiteral("Stay informed about your\ntraffic status"));
        QCOMPARE(s.dashboardTrafficNextResetInDays(1), QStringLiteral("Next reset in 1 day"));
        QCOMPARE(s.dashboardTrafficNextResetInDays(5), QStringLiteral("Next reset in 5 days"));
        QCOMPARE(s.referralFreeGB(15), QStringLiteral("Free 15 GB"));
        QCOMPARE(s.dashboardConnectedInformationPingMs(QStringLiteral("42")), QStringLiteral("42 ms"));
        QVERIFY(l10n::MessageRegistry::instance()->contains(QStringLiteral("en")));
    }
};

NORVANE_TEST_GUILESS_MAIN(TstSSmoke)

}  // namespace tst_s_smoke
#include "tst_s_smoke.moc"
