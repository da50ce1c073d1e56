// Locale-name rules, locale parsing and the supported-language check.
#include "core/l10n/app_locale.h"
#include "core/l10n/app_localization_delegate.h"
#include "core/l10n/locale_names.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_locale_names {

using namespace l10n;

// Each slot runs once per row of the _data slot of the same name. The names are checked as plain
// strings first, then through resolveLocaleName, and last through AppLocale, which has replacement
// rules of its own for outdated codes.
class TstLocaleNames : public QObject {
    Q_OBJECT

private slots:
    // The rows fix the rule: a separator at index 2 or 3 becomes an underscore, a two-letter tail
    // is put in upper case, and a four-letter tail such as "Hant" keeps its case. The part before
    // the separator is left as it is.
    void canonical_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en stays") << "en"
                                  << "en";
        QTest::newRow("en_US stays") << "en_US"
                                     << "en_US";
        QTest::newRow("en-us") << "en-us"
                               << "en_US";
        QTest::newRow("es-419") << "es-419"
                                << "es_419";
        QTest::newRow("zh-Hant keeps case") << "zh-Hant"
                                            << "zh_Hant";
        // This name is a special case with a fixed result, not the outcome of the separator rule.
        QTest::newRow("C") << "C"
                           << "en_ISO";
        // The hyphen is at index 2, yet a name this short is returned untouched, so length matters
        // before the separator does.
        QTest::newRow("four characters stay") << "pt-b"
                                              << "pt-b";
        QTest::newRow("separator at index 3") << "fil-ph"
                                              << "fil_PH";
        QTest::newRow("no separator") << "english"
                                      << "english";
        // Only the tail changes case here; lowering the language part is the job of
        // shortLocaleName.
        QTest::newRow("EN_us") << "EN_us"
                               << "EN_US";
    }
    void canonical() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(canonicalLocaleName(name), expected);
    }

    // Unlike the canonical form, the short form lowers the language part and drops everything from
    // the separator on.
    void shortName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("EN_us") << "EN_us"
                               << "en";
        QTest::newRow("fil stays") << "fil"
                                   << "fil";
        // A special case, not a cut after two letters: "English" has seven letters too and no
        // separator either, yet comes back whole.
        QTest::newRow("invalid") << "invalid"
                                 << "in";
        // A single character is returned as it is, upper case included, whereas the two letters of
        // "EN" are lowered.
        QTest::newRow("one character") << "E"
                                       << "E";
        QTest::newRow("short upper") << "EN"
                                     << "en";
        QTest::newRow("long without separator") << "English"
                                                << "English";
        QTest::newRow("pt_BR") << "pt_BR"
                               << "pt";
        QTest::newRow("zh-Hant") << "zh-Hant"
                                 << "zh";
    }
    void shortName() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(shortLocaleName(name), expected);
    }

    // Four pairs of codes for the same language, each checked in both directions. A name outside
    // the pairs returns itself, so a caller gets a usable name in every row.
    void alternate_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("iw") << "iw"
                            << "he";
        QTest::newRow("he") << "he"
                            << "iw";
        QTest::newRow("fil") << "fil"
                             << "tl";
        QTest::newRow("tl") << "tl"
                            << "fil";
        QTest::newRow("id") << "id"
                            << "in";
        QTest::newRow("in") << "in"
                            << "id";
        QTest::newRow("no") << "no"
                            << "nb";
        QTest::newRow("nb") << "nb"
                            << "no";
        QTest::newRow("other") << "ru"
                               << "ru";
    }
    void alternate() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(alternateLocaleName(name), expected);
    }

    void resolve_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QString>("expected");  // empty: none accepted
        // The list holds "id" but not "in", and neither "he" nor "iw", which the swap rows and the
        // "none" row depend on.
        const QStringList codes{"en", "id", "pt", "ru"};
        QTest::newRow("exact") << "ru" << codes << "ru";
        QTest::newRow("canonical") << "en-us" << QStringList{"en_US"} << "en_US";
        // Neither the full name nor its canonical form is in the list, so the result comes from
        // cutting "pt_BR" to "pt".
        QTest::newRow("short") << "pt_BR" << codes << "pt";
        QTest::newRow("swap of the name") << "in" << codes << "id";
        // Two steps are needed: "in_ID" is shortened to "in", which is unknown too, and its swap
        // "id" is then accepted.
        QTest::newRow("swap of the short form") << "in_ID" << codes << "id";
        // The literal name "fallback" is itself offered to the predicate when nothing else
        // matches, so a predicate that accepts it turns an unknown language into a result.
        QTest::newRow("fallback") << "xx" << QStringList{"fallback"} << "fallback";
        // The swap gives "iw", which is not in the list, and "fallback" is not there either.
        QTest::newRow("none") << "he" << codes << "";
        // The canonical form is "EN_US", which the list lacks; the lowered short form "en"
        // matches.
        QTest::newRow("EN_us") << "EN_us" << codes << "en";
    }
    void resolve() {
        QFETCH(QString, name);
        QFETCH(QStringList, known);
        QFETCH(QString, expected);
        // The predicate alone decides which names count as known, so the search order can be
        // tested without any catalogue.
        const auto result = resolveLocaleName(name, [&](const QString& candidate) { return known.contains(candidate); });
        if (expected.isEmpty()) {
            QVERIFY(!result.has_value());
        } else {
            QVERIFY(result.has_value());
            QCOMPARE(*result, expected);
        }
    }

    // Parsing replaces outdated codes in one direction only, to the current one: "in" becomes
    // "id", but "id" would not turn into "in". alternateLocaleName differs in swapping both ways.
    void localeParsing_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("en") << "en"
                            << "en"
                            << "en";
        QTest::newRow("pt_BR") << "pt_BR"
                               << "pt"
                               << "pt_BR";
        QTest::newRow("pt-BR") << "pt-BR"
                               << "pt"
                               << "pt_BR";
        // Three parts survive parsing in the order language, script, country, and toString joins
        // them with underscores whatever separator came in.
        QTest::newRow("zh-Hant-TW") << "zh-Hant-TW"
                                    << "zh"
                                    << "zh_Hant_TW";
        QTest::newRow("in reads as id") << "in"
                                        << "id"
                                        << "id";
        QTest::newRow("iw reads as he") << "iw"
                                        << "he"
                                        << "he";
        QTest::newRow("mo reads as ro") << "mo"
                                        << "ro"
                                        << "ro";
        QTest::newRow("three-letter deprecated") << "drh"
                                                 << "khk"
                                                 << "khk";
        // Country codes are replaced independently of the language: DD becomes DE while "de"
        // stays.
        QTest::newRow("deprecated country") << "de_DD"
                                            << "de"
                                            << "de_DE";
        QTest::newRow("ZR") << "fr_ZR"
                            << "fr"
                            << "fr_CD";
    }
    void localeParsing() {
        QFETCH(QString, input);
        QFETCH(QString, language);
        QFETCH(QString, name);
        const AppLocale locale = AppLocale::fromName(input);
        QCOMPARE(locale.languageCode(), language);
        QCOMPARE(locale.toString(), name);
    }

    // Support goes by language, so "en_GB" passes although the supported list has only "en".
    void supported_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("supported");
        QTest::newRow("en") << "en" << true;
        QTest::newRow("en_GB") << "en_GB" << true;
        QTest::newRow("pt_BR") << "pt_BR" << true;
        // Passes because parsing turns "in" into "id" before the check; "iw" likewise becomes
        // "he", which is not supported.
        QTest::newRow("in") << "in" << true;
        QTest::newRow("he") << "he" << false;
        QTest::newRow("iw") << "iw" << false;
        QTest::newRow("zh") << "zh" << false;
        QTest::newRow("fil") << "fil" << false;
    }
    void supported() {
        QFETCH(QString, locale);
        QFETCH(bool, supported);
        QCOMPARE(AppLocalizationDelegate().isSupported(AppLocale::fromName(locale)), supported);
    }

    // The order is part of the contract: English first, then the rest alphabetically by code, 21
    // in all. A new language has to be added at its place here too.
    void supportedLocalesInOrder() {
        QStringList codes;
        for (const AppLocale& locale : supportedLocales()) {
            codes << locale.toString();
        }
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(codes, (QStringList{"en", "ar", "de", "el", "es", "fr", "hi", "hy", "id", "it", "ja",
                                     "kk", "ky", "pl", "pt", "ro", "ru", "tr", "uk", "uz", "vi"}));
    }

    // Direction does not depend on support: "he" counts as right-to-left although supported_data
    // rejects it. A country is ignored, and an unknown language counts as left-to-right.
    void rightToLeft_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("ar") << "ar" << true;
        QTest::newRow("ar_EG") << "ar_EG" << true;
        QTest::newRow("he") << "he" << true;
        QTest::newRow("en_US") << "en_US" << false;
        QTest::newRow("ja") << "ja" << false;
        QTest::newRow("unknown") << "xx" << false;
    }
    void rightToLeft() {
        QFETCH(QString, locale);
        QFETCH(bool, rtl);
        QCOMPARE(isRightToLeftLocale(locale), rtl);
    }
};

NORVANE_TEST_GUILESS_MAIN(TstLocaleNames)

}  // namespace tst_locale_names
#include "tst_locale_names.moc"
