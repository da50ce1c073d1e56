// Micro-benchmark of the text accessors. A read in an unchanged language costs
// one comparison of locale names and one look-up in the catalogue; the
// locale-name resolution runs only after a change of language. Run:
//   build/bench/l10n/bench_l10n            (QtTest benchmark options apply, e.g. -iterations 100000)
#include "core/l10n/message_registry.h"
#include "l10n/s.h"

#include <QTest>

using namespace l10n;

class BenchL10n : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { S::load(QStringLiteral("en")); }

    // Steady state: same language, cached catalogue, no resolution.
    void getterUnchangedLocale() {
        S& s = S::current();
        s.settingsTitle();
        const quint64 before = MessageRegistry::instance()->resolutions();
        QString text;
        QBENCHMARK {
            text = s.settingsTitle();
        }
        QCOMPARE(text, QStringLiteral("Settings"));
        QCOMPARE(MessageRegistry::instance()->resolutions(), before);
    }

    void pluralTemplateUnchangedLocale() {
        S& s = S::current();
        s.dashboardTrafficNextResetInDays(5);
        const quint64 before = MessageRegistry::instance()->resolutions();
        QString text;
        int n = 0;
        QBENCHMARK {
            text = s.dashboardTrafficNextResetInDays(++n % 30);
        }
        QVERIFY(text.startsWith(QStringLiteral("Next reset in ")));
        QCOMPARE(MessageRegistry::instance()->resolutions(), before);
    }

    // For comparison: every read follows a change of the default locale name,
    // so every read resolves the name again.
    void getterAfterEveryLanguageChange() {
        S& s = S::current();
        const QString names[] = {QStringLiteral("en_US"), QStringLiteral("en_GB")};
        int i = 0;
        setDefaultLocaleName(QStringLiteral("en"));
        s.settingsTitle();
        const quint64 before = MessageRegistry::instance()->resolutions();
        quint64 reads = 0;
        QBENCHMARK {
            setDefaultLocaleName(names[++i % 2]);
            s.settingsTitle();
            ++reads;
        }
        QCOMPARE(MessageRegistry::instance()->resolutions() - before, reads);
        setDefaultLocaleName(QStringLiteral("en"));
    }
};

QTEST_GUILESS_MAIN(BenchL10n)
#include "bench_l10n.moc"
