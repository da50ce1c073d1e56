// The host's start-up decisions: single-instance outcome, the activation
// retries, argument collection, DPI scaling, title bar theme, module path.
#include <QtTest>

#include <optional>
#include <string>
#include <vector>

#include "host/engine_project.h"
#include "host/host_decisions.h"
#include "support/test_main.h"

// Feeds made-up inputs to the host's decision functions and compares what comes back, so operating
// system results such as handles, error codes and DPI values are passed in as plain values. Most
// checks are table-driven: a _data slot fills the rows, and Qt Test then runs the slot of the same
// name once per row, where QFETCH reads the columns by name. Column types that Qt does not know
// must be declared as meta types before a row can carry them, so the declarations come before the
// class. The retry loop takes its search and its sleep as lambdas, so retries are counted without
// real waiting.
Q_DECLARE_METATYPE(host::InstanceOutcome)
Q_DECLARE_METATYPE(host::PixelRect)
Q_DECLARE_METATYPE(host::TitleBarTheme)
Q_DECLARE_METATYPE(std::optional<std::uint32_t>)

namespace tst_host_decisions {

using host::ConvertedArgument;
using Split = std::optional<std::vector<ConvertedArgument>>;
using Arguments = std::vector<std::string>;

}  // namespace tst_host_decisions

// The macro specialises a template in the global namespace, so the test namespace is closed before
// it and opened again afterwards.
Q_DECLARE_METATYPE(tst_host_decisions::Split)
Q_DECLARE_METATYPE(tst_host_decisions::Arguments)

namespace tst_host_decisions {

// The private slots are the tests. Because a Q_OBJECT class in a source file has no header for moc
// to process, the generated .moc file has to be included at the end.
class TestHostDecisions : public QObject {
    Q_OBJECT

private slots:
    // The mutex name must be the wide marker with the Global prefix, and the narrow marker must
    // spell the same text. If one spelling were changed alone, the parts of the host that use the
    // other would no longer agree on one name.
    void guardAndMarkerShareOneName() {
        QCOMPARE(std::wstring(host::kInstanceMutexName), L"Global\\" + std::wstring(host::kInstanceMarkerWide));
        const std::string narrow(host::kInstanceMarker);
        // Widening byte by byte is enough because the marker is pure ASCII.
        QCOMPARE(std::wstring(narrow.begin(), narrow.end()), std::wstring(host::kInstanceMarkerWide));
        // The literal pins the value itself, so changing all the constants together still fails
        // here.
        QCOMPARE(QString::fromLatin1(host::kInstanceMarker),
                 QStringLiteral("NorvaneVPN-5C1E07D2-6B3A-4F18-9D44-2E7A90B3C815"));
    }

    // The error code alone does not decide. 183 means another instance with or without a handle,
    // while 5 does so only when no handle came back. Any other failure in the table lets the start
    // go on as the first instance.
    void instanceOutcome_data() {
        QTest::addColumn<bool>("handleReturned");
        QTest::addColumn<uint>("lastError");
        QTest::addColumn<host::InstanceOutcome>("expected");
        using host::InstanceOutcome;
        QTest::newRow("created") << true << 0u << InstanceOutcome::FirstInstance;
        QTest::newRow("already exists") << true << 183u << InstanceOutcome::AnotherInstanceRuns;
        QTest::newRow("already exists without handle") << false << 183u << InstanceOutcome::AnotherInstanceRuns;
        QTest::newRow("access denied") << false << 5u << InstanceOutcome::AnotherInstanceRuns;
        // A returned handle outweighs error 5: the mutex was obtained, so this start counts as the
        // first.
        QTest::newRow("access denied with handle") << true << 5u << InstanceOutcome::FirstInstance;
        QTest::newRow("other failure") << false << 87u << InstanceOutcome::FirstInstance;
        QTest::newRow("failure without error") << false << 0u << InstanceOutcome::FirstInstance;
    }

    void instanceOutcome() {
        QFETCH(bool, handleReturned);
        QFETCH(uint, lastError);
        QFETCH(host::InstanceOutcome, expected);
        QCOMPARE(host::instanceOutcome(handleReturned, lastError), expected);
    }

    // A pause follows each failed try, including the last one. Found on try 5 gives 4 pauses,
    // found on try 30 gives 29, and never found gives 30 tries with 30 pauses.
    void activationRetries_data() {
        QTest::addColumn<int>("foundOnTry");  // 0: never
        QTest::addColumn<bool>("expected");
        QTest::addColumn<int>("expectedTries");
        QTest::addColumn<int>("expectedSleeps");
        QTest::newRow("found at once") << 1 << true << 1 << 0;
        QTest::newRow("found on the fifth try") << 5 << true << 5 << 4;
        QTest::newRow("found on the last try") << 30 << true << 30 << 29;
        QTest::newRow("never found") << 0 << false << 30 << 30;
    }

    void activationRetries() {
        QFETCH(int, foundOnTry);
        QFETCH(bool, expected);
        QFETCH(int, expectedTries);
        QFETCH(int, expectedSleeps);
        int tries = 0;
        std::vector<std::chrono::milliseconds> sleeps;
        // The counter is raised before it is compared, so the first try is number 1 and a
        // foundOnTry of 0 can never match. The second lambda only records the pause it is asked
        // for, which keeps the 30-try row fast.
        const bool found = host::activateFirstInstance(
            [&] { return ++tries == foundOnTry; }, [&](std::chrono::milliseconds pause) { sleeps.push_back(pause); });
        QCOMPARE(found, expected);
        QCOMPARE(tries, expectedTries);
        QCOMPARE(static_cast<int>(sleeps.size()), expectedSleeps);
        for (const auto pause : sleeps) {
            QCOMPARE(pause.count(), 100);
        }
    }

    // An outer nullopt means that the split itself failed; a nullopt inside the vector means that
    // one argument could not be converted. Both must be handled without losing the position of the
    // other arguments.
    void arguments_data() {
        QTest::addColumn<Split>("split");
        QTest::addColumn<Arguments>("expected");
        QTest::newRow("splitting failed") << Split{} << Arguments{};
        QTest::newRow("nothing at all") << Split{std::vector<ConvertedArgument>{}} << Arguments{};
        QTest::newRow("program name only") << Split{{ConvertedArgument{"norvane.exe"}}} << Arguments{};
        QTest::newRow("two arguments in order")
            << Split{{ConvertedArgument{"norvane.exe"}, ConvertedArgument{"--a"}, ConvertedArgument{"b c"}}}
            << Arguments{"--a", "b c"};
        QTest::newRow("empty argument keeps its place")
            << Split{{ConvertedArgument{"norvane.exe"}, ConvertedArgument{""}, ConvertedArgument{"x"}}}
            << Arguments{"", "x"};
        // The third entry has no value but still yields an empty string, so the argument after it
        // stays third in the result and does not move up to second.
        QTest::newRow("unconvertible argument becomes empty")
            << Split{{ConvertedArgument{"norvane.exe"}, ConvertedArgument{"a"}, std::nullopt,
                      ConvertedArgument{"\xc3\xbc"}}}
            << Arguments{"a", "", "\xc3\xbc"};
        // The first entry is dropped by position, whether or not it could be converted, so "a"
        // remains the first argument.
        QTest::newRow("unconvertible program name is dropped")
            << Split{{std::nullopt, ConvertedArgument{"a"}}} << Arguments{"a"};
    }

    void arguments() {
        QFETCH(Split, split);
        QFETCH(Arguments, expected);
        QCOMPARE(host::argumentsAfterProgramName(split), expected);
    }

    // Length alone does not make a sequence valid. The bytes c0 af would encode U+002F in two
    // bytes where one is enough, ed a0 80 would be the surrogate U+D800, and f4 90 80 80 would be
    // U+110000, one past the last code point.
    void utf8_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("wellFormed");
        QTest::newRow("empty") << QByteArray("") << true;
        QTest::newRow("ascii") << QByteArray("--seed-demo") << true;
        QTest::newRow("two bytes") << QByteArray("\xc3\xbc") << true;
        QTest::newRow("three bytes") << QByteArray("\xe2\x82\xac") << true;
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x94\x97") << true;
        QTest::newRow("lone continuation") << QByteArray("\x80") << false;
        QTest::newRow("cut short") << QByteArray("\xe2\x82") << false;
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        // In UTF-8 the byte e9 opens a three-byte sequence, but here the string ends right after
        // it.
        QTest::newRow("latin-1 byte") << QByteArray("caf\xe9") << false;
    }

    void utf8() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, wellFormed);
        // The size is passed along with the pointer, so the view does not depend on a terminating
        // null byte.
        QCOMPARE(host::isWellFormedUtf8(std::string_view(bytes.constData(), bytes.size())), wellFormed);
    }

    // Each of the four values is multiplied by dpi / 96 and the fraction is cut off. At 120 DPI 10
    // becomes 12.5 and then 12, and 430 becomes 537.5 and then 537; at 72 DPI 430 becomes 322.5
    // and then 322.
    void dpiScaling_data() {
        QTest::addColumn<uint>("dpi");
        QTest::addColumn<host::PixelRect>("expected");
        QTest::newRow("96 DPI") << 96u << host::PixelRect{10, 10, 430, 900};
        QTest::newRow("120 DPI truncates") << 120u << host::PixelRect{12, 12, 537, 1125};
        QTest::newRow("144 DPI") << 144u << host::PixelRect{15, 15, 645, 1350};
        QTest::newRow("192 DPI") << 192u << host::PixelRect{20, 20, 860, 1800};
        QTest::newRow("72 DPI") << 72u << host::PixelRect{7, 7, 322, 675};
    }

    void dpiScaling() {
        QFETCH(uint, dpi);
        QFETCH(host::PixelRect, expected);
        QCOMPARE(host::scaleForDpi(host::kMainWindowLogicalRect, dpi), expected);
    }

    // Negative values tell truncation from rounding down: -10 at 120 DPI is -12.5 and must give
    // -12, and -3 is -3.75 and must give -3. Rounding down would give -13 and -4.
    void dpiScalingTruncatesTowardZero() {
        QCOMPARE(host::scaleForDpi({-10, -3, 1, 3}, 120), (host::PixelRect{-12, -3, 1, 3}));
    }

    void titleBarTheme_data() {
        QTest::addColumn<std::optional<std::uint32_t>>("value");
        QTest::addColumn<host::TitleBarTheme>("expected");
        using host::TitleBarTheme;
        QTest::newRow("no value") << std::optional<std::uint32_t>{} << TitleBarTheme::SystemDefault;
        QTest::newRow("0 is dark") << std::optional<std::uint32_t>{0} << TitleBarTheme::Dark;
        QTest::newRow("1 is light") << std::optional<std::uint32_t>{1} << TitleBarTheme::Light;
        // Only 0 selects dark; a present value other than 0 counts as light, not as missing.
        QTest::newRow("other is light") << std::optional<std::uint32_t>{7} << TitleBarTheme::Light;
    }

    void titleBarTheme() {
        QFETCH(std::optional<std::uint32_t>, value);
        QFETCH(host::TitleBarTheme, expected);
        QCOMPARE(host::titleBarThemeFor(value), expected);
    }

    // Message 0x0320 counts with no text at all, but 0x001A counts only when its text is the full
    // "ImmersiveColorSet". A null text and a mere prefix must both be refused, and the right text
    // does not help another message.
    void themeChangeMessages_data() {
        QTest::addColumn<unsigned>("message");
        QTest::addColumn<QString>("area");  // "(none)": no text
        QTest::addColumn<bool>("expected");
        QTest::newRow("colourisation") << 0x0320u << "(none)" << true;
        QTest::newRow("setting change, immersive colour set") << 0x001Au << "ImmersiveColorSet" << true;
        QTest::newRow("setting change, other area") << 0x001Au << "intl" << false;
        QTest::newRow("setting change, no area") << 0x001Au << "(none)" << false;
        QTest::newRow("setting change, prefix only") << 0x001Au << "Immersive" << false;
        QTest::newRow("other message with the text") << 0x0010u << "ImmersiveColorSet" << false;
    }
    void themeChangeMessages() {
        QFETCH(unsigned, message);
        QFETCH(QString, area);
        QFETCH(bool, expected);
        const std::wstring text = area.toStdWString();
        // The marker "(none)" becomes a null pointer, since a QString column cannot carry one. The
        // wide string is a named local so that its c_str() stays valid during the call.
        QCOMPARE(host::announcesThemeChange(message, area == "(none)" ? nullptr : text.c_str()), expected);
    }

    void engineProject_data() {
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<QString>("modulePath");
        QTest::newRow("windows") << QChar('\\') << QStringLiteral("data\\app.so");
        QTest::newRow("linux") << QChar('/') << QStringLiteral("data/app.so");
    }

    // The separator is a parameter, so both path styles are checked on whichever platform the test
    // runs. The entry point stays empty, and the arguments pass through unchanged, the empty one
    // included.
    void engineProject() {
        QFETCH(QChar, separator);
        QFETCH(QString, modulePath);
        const host::EngineProject project =
            host::makeEngineProject(host::kDataFolder, static_cast<wchar_t>(separator.unicode()), Arguments{"--x", ""});
        QCOMPARE(QString::fromStdWString(project.modulePath), modulePath);
        QVERIFY(project.entryPoint.empty());
        QCOMPARE(project.entryArguments, (Arguments{"--x", ""}));
    }
};

NORVANE_TEST_GUILESS_MAIN(TestHostDecisions)

}  // namespace tst_host_decisions
#include "tst_host_decisions.moc"
