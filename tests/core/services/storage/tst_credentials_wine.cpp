// The Credential Manager store (core/services/storage/credential_chunks.cpp
// over win32_credentials.cpp) executed under Wine: the MinGW-built
// credential_probe.exe runs the store's own code against Wine's Credential
// Manager (CredWriteW, CredReadW, CredDeleteW, CredEnumerateW), one process
// per row, in the prefix of the test run.
#include <QtTest>

#include "support/wine_session.h"
#include "support/test_main.h"

namespace tst_credentials_wine {

namespace {

const QString kOwnTargets = QStringLiteral("Norvane VPN/*");

// The value credential_probe.exe writes for (size, seed).
QByteArray patternValue(int size, int seed) {
    QByteArray value(size, '\0');
    for (int i = 0; i < size; ++i) value[i] = static_cast<char>('!' + (i * 31 + seed * 17 + i / 997) % 90);
    return value;
}

QString valueLine(const QByteArray& value) {
    return QStringLiteral("value ") + QString::fromLatin1(value.toHex());
}

// The targets of a value of the current layout: the head, and its parts
// under `generation` when it does not fit into the head.
QString targetsOf(int size, int generation) {
    QStringList targets{QStringLiteral("Norvane VPN/token_model")};
    // "NV2 <generation> 0 <length> <16 hexadecimal digits>\n" and the value.
    const qsizetype headLine = QStringLiteral("NV2 %1 0 %2 0123456789abcdef\n").arg(generation).arg(size).size();
    if (headLine + size > 2560) {
        for (int part = 1; part <= (size + 2559) / 2560; ++part) {
            targets << QStringLiteral("Norvane VPN/token_model/%1/%2").arg(generation).arg(part);
        }
    }
    targets.sort();
    return targets.join(QLatin1Char('|'));
}

}  // namespace

class TestCredentialsWine : public QObject {
    Q_OBJECT

private:
    ftest::WineSession m_wine;

    ftest::WineSession::Result probe(const QStringList& steps) {
        return m_wine.run(m_wine.program(QStringLiteral("credential_probe.exe")), steps);
    }

private slots:
    void initTestCase() { QVERIFY2(m_wine.problem().isEmpty(), qPrintable(m_wine.problem())); }

    // Every row starts from a Credential Manager without entries.
    void init() {
        const auto cleared = probe({QStringLiteral("clear"), QStringLiteral("list:*")});
        QVERIFY(cleared.finished);
        QCOMPARE(cleared.lines.value(1), QStringLiteral("none"));
    }

    // Written, read back whole, removed, with nothing left behind under the
    // product's own target names.
    void valuesRoundTrip_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("targets");
        for (const int size : {0, 1, 2560, 2561, 6000, 20000}) {
            QTest::addRow("%d bytes", size) << size << targetsOf(size, 1);
        }
    }
    void valuesRoundTrip() {
        QFETCH(int, size);
        QFETCH(QString, targets);
        const auto result =
            probe({QStringLiteral("write:token_model:%1:1").arg(size), QStringLiteral("list:") + kOwnTargets,
                   QStringLiteral("read:token_model"), QStringLiteral("remove:token_model"),
                   QStringLiteral("list:") + kOwnTargets, QStringLiteral("read:token_model")});
        QVERIFY(result.finished);
        QCOMPARE(result.lines.size(), 6);
        QCOMPARE(result.lines.at(0), QStringLiteral("ok"));
        QCOMPARE(result.lines.at(1), targets);
        QCOMPARE(result.lines.at(2), valueLine(patternValue(size, 1)));
        QCOMPARE(result.lines.at(3), QStringLiteral("ok"));
        QCOMPARE(result.lines.at(4), QStringLiteral("none"));
        QCOMPARE(result.lines.at(5), QStringLiteral("absent"));
    }

    // Another program's "token_model" (outside the product's names), and a
    // key of the product's own that starts like the one written, are
    // neither read nor touched.
    void otherEntriesAreLeftAlone() {
        const QString foreign = QString::fromLatin1(QByteArray("another program's token").toHex());
        const auto result = probe(
            {QStringLiteral("put:token_model:") + foreign, QStringLiteral("write:token_model_backup:3000:5"),
             QStringLiteral("read:token_model"), QStringLiteral("write:token_model:6000:1"),
             QStringLiteral("write:token_model:100:2"), QStringLiteral("remove:token_model"),
             QStringLiteral("get:token_model"), QStringLiteral("read:token_model_backup"), QStringLiteral("list:*")});
        QVERIFY(result.finished);
        QCOMPARE(result.lines.size(), 9);
        QCOMPARE(result.lines.at(2), QStringLiteral("absent"));
        QCOMPARE(result.lines.at(6), QStringLiteral("blob ") + foreign);
        QCOMPARE(result.lines.at(7), valueLine(patternValue(3000, 5)));
        QCOMPARE(result.lines.at(8), QStringLiteral("Norvane VPN/token_model_backup|Norvane VPN/token_model_backup/1/1|"
                                                    "Norvane VPN/token_model_backup/1/2|token_model"));
    }

    // A value that gets shorter leaves none of its earlier parts.
    void shorterValueLeavesNoStaleParts_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("four parts to one") << 10000 << 2560;
        QTest::newRow("four parts to the head alone") << 10000 << 100;
        QTest::newRow("four parts to three") << 10000 << 6000;
        QTest::newRow("eight parts to empty") << 20000 << 0;
    }
    void shorterValueLeavesNoStaleParts() {
        QFETCH(int, before);
        QFETCH(int, after);
        const auto result =
            probe({QStringLiteral("write:token_model:%1:1").arg(before), QStringLiteral("list:") + kOwnTargets,
                   QStringLiteral("write:token_model:%1:2").arg(after), QStringLiteral("list:") + kOwnTargets,
                   QStringLiteral("read:token_model")});
        QVERIFY(result.finished);
        QCOMPARE(result.lines.size(), 5);
        QCOMPARE(result.lines.at(1), targetsOf(before, 1));
        QCOMPARE(result.lines.at(3), targetsOf(after, 2));
        QCOMPARE(result.lines.at(4), valueLine(patternValue(after, 2)));
    }

    // Tokens stored by an earlier build: read whole, and replaced by the
    // next write without a part left over.
    void earlierLayoutIsReadAndReplaced_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("one entry") << 1000;
        QTest::newRow("three entries") << 6000;
    }
    void earlierLayoutIsReadAndReplaced() {
        QFETCH(int, size);
        const QByteArray value = patternValue(size, 7);
        const int parts = size <= 2558 ? 1 : 1 + (size - 2558 + 2559) / 2560;
        const QByteArray head = QByteArray::number(parts) + '\n' + value.left(2560 - 2);
        QStringList steps{QStringLiteral("put:Norvane VPN/token_model:") + QString::fromLatin1(head.toHex())};
        for (int part = 2; part <= parts; ++part) {
            steps << QStringLiteral("put:Norvane VPN/token_model/%1:").arg(part) +
                         QString::fromLatin1(value.mid(2558 + (part - 2) * 2560, 2560).toHex());
        }
        steps << QStringLiteral("read:token_model") << QStringLiteral("write:token_model:2561:2")
              << QStringLiteral("list:") + kOwnTargets << QStringLiteral("read:token_model");
        const auto result = probe(steps);
        QVERIFY(result.finished);
        QCOMPARE(result.lines.size(), parts + 4);
        QCOMPARE(result.lines.at(parts), valueLine(value));
        QCOMPARE(result.lines.at(parts + 1), QStringLiteral("ok"));
        QCOMPARE(result.lines.at(parts + 2), targetsOf(2561, 1));
        QCOMPARE(result.lines.at(parts + 3), valueLine(patternValue(2561, 2)));
    }

    // The process is killed between two changes of a write (SIGKILL, as a
    // crash or a power cut would end it): the next read gives the earlier
    // value or the new one whole, never a mix, and the next write leaves
    // nothing of the killed one behind.
    void killedWriteLeavesOneWholeValue_data() {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("changesBeforeKill");
        QTest::addColumn<bool>("newValueRead");
        // 6,000 bytes over 6,000: three parts, the head, three old parts removed.
        for (int changes = 0; changes <= 6; ++changes) {
            QTest::addRow("6000 over 6000, killed after %d changes", changes)
                << 6000 << 6000 << changes << (changes >= 4);
        }
        // 100 bytes over 6,000: the head alone, then three old parts removed.
        QTest::newRow("100 over 6000, killed before the head") << 6000 << 100 << 0 << false;
        QTest::newRow("100 over 6000, killed after the head") << 6000 << 100 << 1 << true;
        // 20,000 bytes over nothing: killed after five of the eight parts.
        QTest::newRow("20000 over nothing, killed after 5 changes") << 0 << 20000 << 5 << false;
    }
    void killedWriteLeavesOneWholeValue() {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, changesBeforeKill);
        QFETCH(bool, newValueRead);
        if (before > 0)
            QCOMPARE(probe({QStringLiteral("write:token_model:%1:1").arg(before)}).lines, QStringList{"ok"});

        auto writer = m_wine.start(m_wine.program(QStringLiteral("credential_probe.exe")),
                                   {QStringLiteral("write-stop:token_model:%1:2:%2").arg(after).arg(changesBeforeKill)});
        QByteArray output;
        QDeadlineTimer deadline(30000);
        while (!output.contains('\n') && !deadline.hasExpired() && writer->state() == QProcess::Running) {
            writer->waitForReadyRead(100);
            output += writer->readAllStandardOutput();
        }
        QCOMPARE(output.trimmed(), QByteArray("stopped"));
        writer->kill();
        QVERIFY(writer->waitForFinished(10000));

        const auto read = probe({QStringLiteral("read:token_model")});
        QVERIFY(read.finished);
        if (newValueRead) {
            QCOMPARE(read.lines.value(0), valueLine(patternValue(after, 2)));
        } else if (before > 0) {
            QCOMPARE(read.lines.value(0), valueLine(patternValue(before, 1)));
        } else {
            QCOMPARE(read.lines.value(0), QStringLiteral("absent"));
        }

        const auto next = probe({QStringLiteral("write:token_model:2561:3"), QStringLiteral("list:") + kOwnTargets,
                                 QStringLiteral("read:token_model")});
        QCOMPARE(next.lines.value(0), QStringLiteral("ok"));
        // The generation after the one the head names.
        const int headGeneration = newValueRead ? (before > 0 ? 2 : 1) : (before > 0 ? 1 : 0);
        QCOMPARE(next.lines.value(1), targetsOf(2561, headGeneration + 1));
        QCOMPARE(next.lines.value(2), valueLine(patternValue(2561, 3)));
    }
};

NORVANE_TEST_GUILESS_MAIN(TestCredentialsWine)

}  // namespace tst_credentials_wine
#include "tst_credentials_wine.moc"
