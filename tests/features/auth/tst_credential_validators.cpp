// The e-mail and password rules of the account screens.
#include "features/auth/presentation/validators/credential_validators.h"
#include "l10n/s.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_credential_validators {

namespace {

// The possible outcomes of the validators. The tables carry them as int and the tests cast them
// back before asking `textOf()` for the wording.
enum class Answer { none, empty, malformed, passwordEmpty, tooShort, tooLong };

// Gives the English text for an outcome. `none` becomes an empty string, which matches the
// `value_or(QString())` of the tests, where an absent error also turns into an empty string.
QString textOf(Answer answer) {
    switch (answer) {
    case Answer::none: return QString();
    case Answer::empty: return QStringLiteral("Please enter your e-mail address");
    case Answer::malformed: return QStringLiteral("Please enter a valid e-mail address");
    case Answer::passwordEmpty: return QStringLiteral("Please enter your password");
    case Answer::tooShort: return QStringLiteral("Password must be at least 8 characters long");
    case Answer::tooLong: return QStringLiteral("Password is too long");
    }
    // Reached only for a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new enumerator is not handled.
    return QString();
}

// Builds text from UTF-16 literals, up to the terminating zero. QString::fromUtf16 takes a leading
// U+FEFF as a byte order mark, so the rows that test this character put another one before it.
QString u(const char16_t* text) {
    return QString::fromUtf16(text);
}

}  // namespace

// The tables work on the static validators, which return an optional error text; the last test
// covers the instance methods. No state is shared except the loaded language, which applies to the
// whole process.
class TstCredentialValidators : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { S::load(QStringLiteral("en")); }

    // This rule only asks whether something was typed, so "hello" passes here although
    // `validateEmail()` would refuse it.
    void emailIsEntered_data() {
        QTest::addColumn<bool>("absent");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::newRow("absent") << true << QString() << int(Answer::empty);
        QTest::newRow("empty") << false << QString() << int(Answer::empty);
        QTest::newRow("three blanks") << false << QStringLiteral("   ") << int(Answer::empty);
        QTest::newRow("tab and line feed") << false << QStringLiteral("\t\n") << int(Answer::empty);
        // None of these three characters is an ASCII blank, yet all count as blank, so a text made
        // of them is treated as empty.
        QTest::newRow("no-break space and BOM") << false << u(u"\u00A0\uFEFF\u3000") << int(Answer::empty);
        QTest::newRow("one letter between blanks") << false << QStringLiteral(" x ") << int(Answer::none);
        QTest::newRow("not an address") << false << QStringLiteral("hello") << int(Answer::none);
    }

    void emailIsEntered() {
        QFETCH(bool, absent);
        QFETCH(QString, text);
        QFETCH(int, answer);
        // `absent` selects nullopt, which an empty string in the column could not express; both
        // must give the same answer.
        const auto result = EmailValidator::validateEmailIsEntered(absent ? std::nullopt : std::optional(text));
        QCOMPARE(result.value_or(QString()), textOf(Answer(answer)));
    }

    // The rows run from blank input through outer blanks, the local part, the domain and quoted
    // forms to forbidden characters. Blanks around the address are ignored, but inside it they
    // make it malformed.
    void email_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::newRow("blanks only") << QStringLiteral("   ") << int(Answer::empty);
        QTest::newRow("no at sign") << QStringLiteral("user.example.com") << int(Answer::malformed);
        QTest::newRow("plain") << QStringLiteral("user@example.com") << int(Answer::none);
        QTest::newRow("blanks around") << QStringLiteral("  user@example.com \t") << int(Answer::none);
        QTest::newRow("no-break spaces around") << u(u"\u00A0user@example.com\u2003") << int(Answer::none);
        QTest::newRow("upper case") << QStringLiteral("User.Name@Example.COM") << int(Answer::none);
        QTest::newRow("dotted local part") << QStringLiteral("a.b.c@x.io") << int(Answer::none);
        QTest::newRow("two dots in a row") << QStringLiteral("a..b@x.io") << int(Answer::malformed);
        QTest::newRow("leading dot") << QStringLiteral(".a@x.io") << int(Answer::malformed);
        // The last label needs at least two characters, and letters only: "c" is too short, and
        // "c0m" in the next row fails because of its digit.
        QTest::newRow("last label one letter") << QStringLiteral("a@example.c") << int(Answer::malformed);
        QTest::newRow("last label with digit") << QStringLiteral("a@example.c0m") << int(Answer::malformed);
        QTest::newRow("no dot in domain") << QStringLiteral("a@localhost") << int(Answer::malformed);
        QTest::newRow("hyphen in label") << QStringLiteral("a@my-host.example.org") << int(Answer::none);
        // Only the length of each group counts, not its value: 999 and 300 pass with three digits,
        // while 1234 in the next row fails with four.
        QTest::newRow("dotted quad above 255") << QStringLiteral("a@[999.1.2.300]") << int(Answer::none);
        QTest::newRow("dotted quad too long group") << QStringLiteral("a@[1234.1.2.3]") << int(Answer::malformed);
        // Quotes allow a blank in the local part, but they must not be empty and must not contain
        // a line break; U+2028 counts as one.
        QTest::newRow("quoted local part with blanks") << QStringLiteral("\"john doe\"@x.io") << int(Answer::none);
        QTest::newRow("empty quotes") << QStringLiteral("\"\"@x.io") << int(Answer::malformed);
        QTest::newRow("quoted with line feed") << QStringLiteral("\"a\nb\"@x.io") << int(Answer::malformed);
        QTest::newRow("quoted with line separator") << u(u"\"a\u2028b\"@x.io") << int(Answer::malformed);
        QTest::newRow("blank inside") << QStringLiteral("jo hn@x.io") << int(Answer::malformed);
        QTest::newRow("no-break space inside") << u(u"jo\u00A0hn@x.io") << int(Answer::malformed);
        QTest::newRow("BOM inside") << u(u"jo\uFEFFhn@x.io") << int(Answer::malformed);
        // U+0085 is accepted here, unlike the no-break space and U+FEFF above. QChar::isSpace
        // counts it as a space, so a check built on that function would answer differently.
        QTest::newRow("next line inside") << u(u"jo\u0085hn@x.io") << int(Answer::none);
        QTest::newRow("non-ASCII local part") << u(u"j\u00F6rg@x.io") << int(Answer::none);
        // This character takes two UTF-16 units, so the row shows that a surrogate pair is
        // accepted in the local part. The domain is stricter: the next row fails on one non-ASCII
        // letter.
        QTest::newRow("emoji local part") << u(u"\U0001F600@x.io") << int(Answer::none);
        QTest::newRow("non-ASCII domain") << u(u"a@b\u00FCcher.de") << int(Answer::malformed);
        QTest::newRow("two at signs") << QStringLiteral("a@b@x.io") << int(Answer::malformed);
        QTest::newRow("trailing line feed kept inside") << QStringLiteral("a@x.io\nb") << int(Answer::malformed);
        QTest::newRow("comma") << QStringLiteral("a,b@x.io") << int(Answer::malformed);
    }

    void email() {
        QFETCH(QString, text);
        QFETCH(int, answer);
        QCOMPARE(EmailValidator::validateEmail(text).value_or(QString()), textOf(Answer(answer)));
    }

    // The optional is compared directly with the text, so an absent error fails the test and does
    // not pass as an empty one.
    void emailAbsent() { QCOMPARE(EmailValidator::validateEmail(std::nullopt), textOf(Answer::empty)); }

    // The two limits use different units: at least 8 characters, counted as code points, and at
    // most 72 bytes in UTF-8.
    void password_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::newRow("empty") << QString() << int(Answer::passwordEmpty);
        QTest::newRow("7 characters") << QStringLiteral("1234567") << int(Answer::tooShort);
        QTest::newRow("8 characters") << QStringLiteral("12345678") << int(Answer::none);
        // Blanks are ordinary characters in a password and are not trimmed, so eight of them are
        // enough.
        QTest::newRow("8 blanks") << QStringLiteral("        ") << int(Answer::none);
        QTest::newRow("72 characters") << QString(72, QLatin1Char('a')) << int(Answer::none);
        QTest::newRow("73 characters") << QString(73, QLatin1Char('a')) << int(Answer::tooLong);
        // 7 emoji are 14 UTF-16 units and 28 bytes, but only 7 characters, so the answer is too
        // short. Counting with QString::size() would let them pass.
        QTest::newRow("7 emoji (14 UTF-16 units)") << u(u"\U0001F600").repeated(7) << int(Answer::tooShort);
        QTest::newRow("8 emoji") << u(u"\U0001F600").repeated(8) << int(Answer::none);
        QTest::newRow("18 emoji, 72 bytes") << u(u"\U0001F600").repeated(18) << int(Answer::none);
        // An emoji takes 4 bytes in UTF-8: 18 of them make 72 and just fit, 19 make 76 and do not.
        QTest::newRow("19 emoji, 76 bytes") << u(u"\U0001F600").repeated(19) << int(Answer::tooLong);
        QTest::newRow("36 two-byte letters") << u(u"\u00E9").repeated(36) << int(Answer::none);
        // The letter takes 2 bytes, so 36 give exactly 72 and 37 give 74. Both are far below 72
        // characters, which shows that bytes decide.
        QTest::newRow("37 two-byte letters") << u(u"\u00E9").repeated(37) << int(Answer::tooLong);
        QTest::newRow("blanks around kept") << QStringLiteral(" abcdef ") << int(Answer::none);
    }

    void password() {
        QFETCH(QString, text);
        QFETCH(int, answer);
        QCOMPARE(PasswordValidator::validatePassword(text).value_or(QString()), textOf(Answer(answer)));
    }

    void passwordAbsent() {
        QCOMPARE(PasswordValidator::validatePassword(std::nullopt), textOf(Answer::passwordEmpty));
    }

    // The repeat is compared exactly with "password1": neither an outer blank nor a difference in
    // case is forgiven.
    void repeat_data() {
        QTest::addColumn<QString>("repeat");
        QTest::addColumn<bool>("matches");
        QTest::newRow("equal") << QStringLiteral("password1") << true;
        QTest::newRow("trailing blank") << QStringLiteral("password1 ") << false;
        QTest::newRow("other case") << QStringLiteral("Password1") << false;
    }

    void repeat() {
        QFETCH(QString, repeat);
        QFETCH(bool, matches);
        const auto result = PasswordValidator::validateRepeat(repeat, QStringLiteral("password1"));
        QCOMPARE(result.value_or(QString()),
                 matches ? QString() : QStringLiteral("Passwords do not match. Please re-enter"));
    }

    void answersInTheCurrentLanguage() {
        S::load(QStringLiteral("de"));
        // Read while German is loaded, to have the expected text without writing it out here.
        const QString german = S::current().fieldsErrorsEmailIsEmpty();
        QCOMPARE(EmailValidator::validateEmailIsEntered(QString()), std::optional<QString>(german));
        // English is restored because the other tests compare with English texts. The last check
        // makes sure that the two languages differ; if they were equal, the comparison above would
        // prove nothing.
        S::load(QStringLiteral("en"));
        QVERIFY(german != textOf(Answer::empty));
    }

    // These methods return a plain string in which empty means no error, where the static ones
    // return an optional. `normalized()` trims and lowers the case, including a trailing line
    // feed.
    void qmlFaceNormalisesAndAnswersEmptyForGoodInput() {
        EmailValidator email;
        QCOMPARE(email.normalized(QStringLiteral("  Mixed.Case@Example.COM \n")),
                 QStringLiteral("mixed.case@example.com"));
        QCOMPARE(email.emailError(QStringLiteral("a@x.io")), QString());
        QCOMPARE(email.isEnteredError(QStringLiteral(" ")), textOf(Answer::empty));
        PasswordValidator password;
        QCOMPARE(password.passwordError(QStringLiteral("short")), textOf(Answer::tooShort));
    }
};

NORVANE_TEST_GUILESS_MAIN(TstCredentialValidators)

}  // namespace tst_credential_validators
#include "tst_credential_validators.moc"
