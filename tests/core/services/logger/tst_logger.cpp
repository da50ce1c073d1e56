#include "core/errors/exceptions.h"
#include "core/services/logger/app_log_sink.h"
#include "core/services/logger/logger_service.h"
#include "core/services/logger/redact_for_log.h"
#include "support/foundation_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include "support/test_main.h"

namespace tst_logger {

namespace {

QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

class RecordingCrashReporter : public CrashReporter {
public:
    QCoro::Task<void> recordError(std::exception_ptr error, QString) override {
        recorded.push_back(error);
        co_return;
    }
    std::vector<std::exception_ptr> recorded;
};

class RecordingSink : public AppLogSink {
public:
    void write(LogLevel level, const QString& message) override { lines.append({level, message}); }
    QList<QPair<LogLevel, QString>> lines;
};

}  // namespace

class TstLogger : public QObject {
    Q_OBJECT
private slots:
    void redaction_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("jwt") << "token eyJhbGciOi.eyJzdWIiOi.sig_nat-ure end"
                             << "token <token> end";
        QTest::newRow("authorization header with jwt")
            << "Authorization: Bearer eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.abc-def_1"
            << "Authorization: <redacted> <token>";
        QTest::newRow("bearer any case") << "sent bEaReR   abc.def more"
                                         << "sent Bearer <token> more";
        QTest::newRow("url with user info and query")
            << "GET https://user:pw@api.example.invalid:8443/v1/x?config_id=7&a=b#frag done"
            << "GET https://api.example.invalid:8443/v1/x?<query>#frag done";
        QTest::newRow("url without query") << "at http://127.0.0.1:18080/v1/profile ok"
                                           << "at http://127.0.0.1:18080/v1/profile ok";
        // Addresses inside JSON lines end where the JSON string ends.
        QTest::newRow("url query before a JSON member") << "https://u:p@h/p?q=1,\"next\":\"keep\""
                                                        << "https://h/p?<query>,\"next\":\"keep\"";
        QTest::newRow("url as a JSON value") << "{\"url\":\"https://u:p@h.example/p?sig=abc\",\"next\":\"keep\"}"
                                             << "{\"url\":\"https://h.example/p?<query>\",\"next\":\"keep\"}";
        QTest::newRow("url in a JSON list") << "[\"https://h.example/a?k=v\"]"
                                            << "[\"https://h.example/a?<query>\"]";
        QTest::newRow("url before a closing bracket") << "{u: https://h.example/?k=v}"
                                                      << "{u: https://h.example/?<query>}";
        QTest::newRow("url in a sentence with a comma") << "at https://h.example/p?k=v, then"
                                                        << "at https://h.example/p?<query>, then";
        // Nothing secret slips out on the way.
        QTest::newRow("comma inside a query") << "https://h.example/p?ids=1,2&sig=abc done"
                                              << "https://h.example/p?<query> done";
        QTest::newRow("path with a comma") << "https://h.example/a,b/c?sig=s"
                                           << "https://h.example/a,b/c?<query>";
        QTest::newRow("escaped quotation mark in the password") << "\"https://u:p\\\"w@h.example/x?k=v\""
                                                                << "\"https://h.example/x?<query>\"";
        QTest::newRow("comma and quotation mark in the user info") << "https://u:a,\"b@h.example/x ok"
                                                                   << "https://h.example/x ok";
        QTest::newRow("bracketed IPv6 host") << "https://u:p@[::1]:8443/p?sig=s end"
                                             << "https://[::1]:8443/p?<query> end";
        QTest::newRow("email in sentence") << "Signed in as jane.doe+vpn@mail.example.com today"
                                           << "Signed in as <email> today";
        QTest::newRow("password equals") << "password=hunter2&user=x"
                                         << "password=<redacted>&user=x";
        QTest::newRow("password upper case") << "PASSWORD=abc"
                                             << "PASSWORD=<redacted>";
        QTest::newRow("passwd colon") << "passwd: s3cr3t next"
                                      << "passwd: <redacted> next";
        QTest::newRow("json token") << "{\"token\":\"abc\",\"x\":1}"
                                    << "{\"token\":\"<redacted>\",\"x\":1}";
        QTest::newRow("json refresh_token") << "{\"refresh_token\": \"r-1\"}"
                                            << "{\"refresh_token\": \"<redacted>\"}";
        QTest::newRow("secret single quotes") << "secret='v1' rest"
                                              << "secret='<redacted>' rest";
        QTest::newRow("api_key") << "api_key=K123,next"
                                 << "api_key=<redacted>,next";
        QTest::newRow("api-key") << "API-KEY: K123}"
                                 << "API-KEY: <redacted>}";
        QTest::newRow("apikey") << "apikey=K"
                                << "apikey=<redacted>";
        QTest::newRow("quoted value with blanks") << "{\"password\": \"correct horse battery\"}"
                                                  << "{\"password\": \"<redacted>\"}";
        QTest::newRow("quoted value with comma") << "password=\"a,b,c\", user=x"
                                                 << "password=\"<redacted>\", user=x";
        QTest::newRow("quoted value with escaped quote") << "{\"secret\":\"ab\\\"c d\\\"e\",\"n\":2}"
                                                         << "{\"secret\":\"<redacted>\",\"n\":2}";
        QTest::newRow("single quoted with blank") << "token: 'a b'"
                                                  << "token: '<redacted>'";
        QTest::newRow("nothing to mask") << "plain text 123"
                                         << "plain text 123";
    }
    void redaction() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(redactForLog(input), expected);
    }

    // Values of 20,000, 40,000 and a million characters are masked like
    // short ones, and so is the short secret after them (the regular
    // expression engine used to run out of its stack there and pass the
    // rest of the line through).
    void longValues_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString tail = QStringLiteral(" then token=short1 end");
        const QString maskedTail = QStringLiteral(" then token=<redacted> end");
        for (int n : {20000, 40000, 1000000}) {
            const QString size = QString::number(n);
            QTest::newRow(qPrintable("quoted secret " + size))
                << "{\"password\":\"" + QString(n, 'a') + "\"," + tail << "{\"password\":\"<redacted>\"," + maskedTail;
            QTest::newRow(qPrintable("quoted secret of escapes " + size))
                << "secret='" + QString("\\'x").repeated(n / 3) + "'" + tail << "secret='<redacted>'" + maskedTail;
            QTest::newRow(qPrintable("address with a query " + size))
                << "https://h.example/p?" + QString("k=v,").repeated(n / 4) + "x" + tail
                << "https://h.example/p?<query>" + maskedTail;
            QTest::newRow(qPrintable("address with commas in the path " + size))
                << "https://h.example/" + QString(",a").repeated(n / 2) + tail
                << "https://h.example/" + QString(",a").repeated(n / 2) + maskedTail;
            QTest::newRow(qPrintable("e-mail with a long domain " + size))
                << "user@" + QString("a.").repeated(n / 2) + "com" + tail << "<email>" + maskedTail;
            QTest::newRow(qPrintable("web token " + size))
                << "eyJ" + QString(n, 'x') + ".y.z" + tail << "<token>" + maskedTail;
        }
    }
    void longValues() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const QString masked = redactForLog(input);
        QVERIFY2(!masked.contains("short1"), qPrintable(masked.right(80)));
        QCOMPARE(masked, expected);
    }

    // When the engine fails all the same (a pattern whose repetitions keep
    // state), nothing of the line is written.
    void failedMatchWithholdsTheLine() {
        const QRegularExpression backtracking(QStringLiteral("(?:a|b)+c"));
        const QString text = QString(1000000, 'a') + QStringLiteral(" password=short1");
        QCOMPARE(replaceEveryMatch(text, backtracking, [](const auto&) { return QString(); }), std::nullopt);
        QCOMPARE(replaceEveryMatch("xabcx", backtracking, [](const auto&) { return QString("#"); }), QString("x#x"));
        QCOMPARE(unmaskableLine(text), QString("<redacted: a line of 1000016 characters that could not be masked>"));
    }

    void lineFormat_data() {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("expected");
        const QDateTime t(QDate(2024, 3, 5), QTime(7, 8, 9, 120), Qt::UTC);
        QTest::newRow("millis") << t << 0 << "2024-03-05T07:08:09.120Z";
        QTest::newRow("micros") << t << 45 << "2024-03-05T07:08:09.120045Z";
    }
    void lineFormat() {
        QFETCH(QDateTime, time);
        QFETCH(int, micros);
        QFETCH(QString, expected);
        QCOMPARE(FileAppLogSink::formatTime(time, micros), expected);
    }

    void fileSinkWritesMaskedLines() {
        QTemporaryDir dir;
        const QString path = dir.filePath("a/b/logs/app.log");
        const QDateTime t(QDate(2024, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
        FileAppLogSink sink(path, FileAppLogSink::kDefaultSizeLimit, [t] { return t; });
        sink.write(LogLevel::info, "password=abc");
        sink.write(LogLevel::error, "first\nsecond");
        QCOMPARE(readAll(path), QString("2024-01-02T03:04:05.006Z INFO password=<redacted>\n"
                                        "2024-01-02T03:04:05.006Z ERROR first\nsecond\n"));
    }

    void realClockLineShape() {
        QTemporaryDir dir;
        const QString path = dir.filePath("app.log");
        FileAppLogSink sink(path);
        sink.write(LogLevel::info, "hello");
        static const QRegularExpression shape(
            "^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(\\d{3})?Z INFO hello\\n$");
        QVERIFY2(shape.match(readAll(path)).hasMatch(), qPrintable(readAll(path)));
    }

    void rotation_data() {
        QTest::addColumn<qint64>("existingSize");
        QTest::addColumn<bool>("rotated");
        QTest::newRow("exactly the limit stays") << qint64(2097152) << false;
        QTest::newRow("one byte over moves aside") << qint64(2097153) << true;
    }
    void rotation() {
        QFETCH(qint64, existingSize);
        QFETCH(bool, rotated);
        QTemporaryDir dir;
        const QString path = dir.filePath("logs/app.log");
        QDir().mkpath(dir.filePath("logs"));
        {
            QFile old(path + ".1");
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(existingSize, 'x'));
        }
        FileAppLogSink sink(path);
        sink.write(LogLevel::info, "line");
        if (rotated) {
            QCOMPARE(QFileInfo(path + ".1").size(), existingSize);
            QVERIFY(readAll(path).endsWith(" INFO line\n"));
            QVERIFY(!readAll(path).contains('x'));
        } else {
            QVERIFY(QFileInfo(path).size() > existingSize);
            QCOMPARE(readAll(path + ".1"), QString("older"));
        }
    }

    void unwritableFileLosesLineSilently() {
        QTemporaryDir dir;
        // The log path is a folder: nothing can be appended, nothing is raised.
        QDir().mkpath(dir.filePath("app.log"));
        FileAppLogSink sink(dir.filePath("app.log"));
        sink.write(LogLevel::info, "lost");
        QVERIFY(QFileInfo(dir.filePath("app.log")).isDir());
    }

    void moduleChoosesSinkByLocalAppData() {
        QTemporaryDir dir;
        // A user name outside any 8-bit code page.
        const QString base = dir.filePath(QString::fromUtf8("J\u00fcrgen \u0416\u4e2d"));
        QVERIFY(QDir().mkpath(base));
        qputenv("LOCALAPPDATA", base.toUtf8());
        auto sink = AppLogSinkModule::create();
        QVERIFY(dynamic_cast<FileAppLogSink*>(sink.get()));
        sink->write(LogLevel::info, "x");
        const QString path = base + "/Norvane VPN/logs/app.log";
        QVERIFY(QFile::exists(path));
        // The folders it made and the log itself are the user's only.
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                         QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QCOMPARE(QFile::permissions(base + "/Norvane VPN") & all, ownerOnly);
        QCOMPARE(QFile::permissions(base + "/Norvane VPN/logs") & all, ownerOnly);
        QCOMPARE(QFile::permissions(path) & all, QFile::ReadOwner | QFile::WriteOwner);

        qunsetenv("LOCALAPPDATA");
        auto none = AppLogSinkModule::create();
        QVERIFY(dynamic_cast<NoAppLogSink*>(none.get()));
        none->write(LogLevel::error, "nothing");
        QVERIFY(AppLogSinkModule::logFilePath().isEmpty());
    }

    void loggerLogAndHandle() {
        auto sink = std::make_shared<RecordingSink>();
        auto crash = std::make_shared<RecordingCrashReporter>();
        LoggerService logger(crash, sink);
        logger.log("info line");
        auto error = std::make_exception_ptr(ConnectionErrorException());
        ftest::await(logger.handle(std::make_exception_ptr(UncaughtHttpException("boom")), std::nullopt));
        ftest::await(logger.handle(error, QString("Failed to x"), "#0 frame"));
        QCOMPARE(sink->lines.size(), 3);
        QCOMPARE(sink->lines[0].first, LogLevel::info);
        QCOMPARE(sink->lines[0].second, QString("info line"));
        QCOMPARE(sink->lines[1].first, LogLevel::error);
        QCOMPARE(sink->lines[1].second, QString(" boom"));
        QVERIFY(sink->lines[2].second.startsWith("Failed to x "));
        QVERIFY(sink->lines[2].second.endsWith("\n#0 frame"));
        QCOMPARE(crash->recorded.size(), size_t(2));
        QCOMPARE(crash->recorded[1], error);
    }
};

NORVANE_TEST_GUILESS_MAIN(TstLogger)

}  // namespace tst_logger
#include "tst_logger.moc"
