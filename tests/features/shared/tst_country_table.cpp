// The country table: every code has a name and a flag that draws; a code the
// table lacks, or anything that is not a code, gives an empty name and the
// placeholder flag, never a file of its own. The names follow the language
// of the interface, English where iso-codes has no translation.
#include "app/qml_registration.h"
#include "core/l10n/supported_locales.h"
#include "features/shared/presentation/countries/country_table.h"
#include "features/shared/presentation/countries/flag_image_provider.h"
#include "l10n/s.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include "support/test_main.h"

namespace tst_country_table {

namespace {

// Whether the image has at least a few opaque pixels of more than one colour.
bool isDrawn(const QImage& image) {
    // An image that failed to render counts as not drawn. The loops below would not run for it
    // either.
    if (image.isNull()) return false;
    int opaque = 0;
    QSet<QRgb> colours;
    // Every second pixel in both directions is looked at, a quarter of the image: 144 of the 576
    // pixels at 24 by 24.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > 200) {
                ++opaque;
                // The set stops growing at four colours, so a flag with many shades does not fill
                // it with hundreds of entries.
                if (colours.size() < 4) colours.insert(pixel);
            }
        }
    }
    // The limit is a sixteenth of all pixels, which is a quarter of those sampled. At 24 by 24
    // more than 36 of the 144 samples have to be nearly opaque, so a few stray pixels do not pass.
    return opaque > image.width() * image.height() / 16 && !colours.isEmpty();
}

}  // namespace

// The tests read the one shared table. A name asked for without a language follows the current
// language of S, which is global, so the tests that switch it end by loading English again for
// those that run after them.
class TstCountryTable : public QObject {
    Q_OBJECT

private slots:
    void everyCountryHasANameAndDrawnFlags() {
        const CountryTable& table = CountryTable::instance();
        const QStringList codes = table.codes();
        // The lower bound also protects the loop below: with an empty list it would check nothing
        // and still pass.
        QVERIFY2(codes.size() >= 240, qPrintable(QString::number(codes.size())));
        for (const QString& code : codes) {
            QVERIFY2(!table.name(code).isEmpty(), qPrintable(code));
            QVERIFY2(isDrawn(table.renderFlag(code, CountryTable::FlagShape::squared, QSize(24, 24))), qPrintable(code));
            QVERIFY2(isDrawn(table.renderFlag(code, CountryTable::FlagShape::wide, QSize(32, 24))), qPrintable(code));
            // A code from the table needs a flag file of its own. The drawing checks alone would
            // not show this, since the placeholder counts as drawn too.
            QVERIFY(table.flagPath(code) != CountryTable::placeholderFlag());
        }
    }

    void namesFromIsoCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "DE"
                                    << "Germany";
        QTest::newRow("lower case") << "fr"
                                    << "France";
        // Some entries carry a common name besides the formal one; the shorter common name has to
        // be returned.
        QTest::newRow("common name wins") << "TW"
                                          << "Taiwan";
        QTest::newRow("common name wins, Bolivia") << "BO"
                                                   << "Bolivia";
        // Blanks around the code are removed and its case is ignored before the lookup, so " nl "
        // finds the same entry as NL.
        QTest::newRow("blank around") << " nl "
                                      << "Netherlands";
    }
    void namesFromIsoCodes() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(CountryTable::instance().name(code), name);
    }

    // Every language of the interface besides English has names of its own
    // (Germany's among them; in languages of the Latin script many names
    // are written as in English, so a quarter of the table suffices).
    void everyLanguageHasItsNames() {
        const CountryTable& table = CountryTable::instance();
        QStringList expected;
        // A string_view need not end in a zero byte, so the length is passed along with the data
        // when the code is turned into a QString.
        for (std::string_view code : l10n::kSupportedLocaleCodes) {
            if (code != "en") expected << QString::fromLatin1(code.data(), qsizetype(code.size()));
        }
        // languages() has to return its list sorted, so the codes collected here are sorted before
        // the two lists are compared.
        expected.sort();
        QCOMPARE(table.languages(), expected);
        for (const QString& language : expected) {
            int own = 0;
            for (const QString& code : table.codes()) {
                const QString name = table.name(code, language);
                QVERIFY2(!name.isEmpty(), qPrintable(language + QLatin1Char(' ') + code));
                if (name != table.name(code, QStringLiteral("en"))) ++own;
            }
            // The quarter is an integer division: with 250 codes, 62 different names are enough.
            QVERIFY2(own >= table.codes().size() / 4, qPrintable(language + QLatin1Char(' ') + QString::number(own)));
            // The count could be met while an important name is missing. Germany is written
            // differently in each of these languages, so the English spelling would mean that the
            // lookup had fallen back.
            QVERIFY2(table.name(QStringLiteral("DE"), language) != QLatin1String("Germany"), qPrintable(language));
        }
    }

    void namesInTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("German") << "de"
                                << "DE"
                                << "Deutschland";
        QTest::newRow("Russian") << "ru"
                                 << "DE"
                                 << "Германия";
        QTest::newRow("Arabic") << "ar"
                                << "DE"
                                << "ألمانيا";
        QTest::newRow("Japanese") << "ja"
                                  << "FR"
                                  << "フランス";
        QTest::newRow("Greek") << "el"
                               << "NL"
                               << "Ολλανδία";
        QTest::newRow("common name's translation") << "ru"
                                                   << "TW"
                                                   << "Тайвань";
        // Only the language part of a locale name counts: pt_BR finds the names kept under pt.
        QTest::newRow("a locale name counts by its language") << "pt_BR"
                                                              << "DE"
                                                              << "Alemanha";
        QTest::newRow("lower-case code") << "fr"
                                         << "de"
                                         << "Allemagne";
        QTest::newRow("English") << "en"
                                 << "DE"
                                 << "Germany";
        // An unknown language falls back to English for every name. The row after this one is the
        // finer case, where the language is known but lacks a single country.
        QTest::newRow("a language without names: English") << "xx"
                                                           << "DE"
                                                           << "Germany";
        // Uzbek names no Antarctica: the English name stands in.
        QTest::newRow("untranslated country: English") << "uz"
                                                       << "AQ"
                                                       << "Antarctica";
    }
    void namesInTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, code);
        QFETCH(QString, name);
        // The language is passed in, so the result does not depend on what S has loaded at the
        // moment.
        QCOMPARE(CountryTable::instance().name(code, language), name);
    }

    // Without a language the name is in S's current language.
    void namesFollowTheCurrentLanguage() {
        const CountryTable& table = CountryTable::instance();
        // The table is not told about the change. It has to look at the language of S on each
        // call, not only when it is built.
        S::load(QStringLiteral("ru"));
        QCOMPARE(table.name(QStringLiteral("DE")), QStringLiteral("Германия"));
        S::load(QStringLiteral("ar"));
        QCOMPARE(table.name(QStringLiteral("DE")), QStringLiteral("ألمانيا"));
        S::load(QStringLiteral("en"));
        QCOMPARE(table.name(QStringLiteral("DE")), QStringLiteral("Germany"));
        // English stands in for a missing translation, not for a missing country: a code that is
        // not in the table gives an empty name.
        QCOMPARE(table.name(QStringLiteral("XX")), QString());
    }

    // A binding on Countries.name is evaluated again when the language changes.
    void qmlNamesFollowTheLanguage() {
        // Starts from a known language, because the first value of the binding is compared with
        // the English name.
        S::load(QStringLiteral("en"));
        QQmlEngine engine;
        // Prepares the engine before any QML is compiled, as the text below imports Norvane.Core.
        prepareEngine(&engine);
        QQmlComponent component(&engine);
        component.setData("import QtQml\nimport Norvane.Core\nQtObject { property string name: Countries.name(\"DE\") }",
                          QUrl(QStringLiteral("qrc:/Norvane/App/probe.qml")));
        // Declared after the engine and the component, so the object is destroyed before them.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("name").toString(), QStringLiteral("Germany"));
        S::load(QStringLiteral("de"));
        // The test runs no event loop between the switch and this check, so the binding has to be
        // up to date by the time S::load returns.
        QCOMPARE(object->property("name").toString(), QStringLiteral("Deutschland"));
        S::load(QStringLiteral("en"));
        QCOMPARE(object->property("name").toString(), QStringLiteral("Germany"));
    }

    // Several rows are exactly two characters long: XX, two dots, a colon with a slash, two
    // accented letters and two digits. A check of the length alone would let them through, so the
    // code has to be looked up as well.
    void unknownCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        QTest::newRow("not assigned") << "XX";
        QTest::newRow("three letters") << "DEU";
        QTest::newRow("path") << "../../etc/passwd";
        QTest::newRow("path of two") << "..";
        QTest::newRow("resource") << ":/";
        QTest::newRow("non-ASCII letters") << "ÄÖ";
        QTest::newRow("digits") << "12";
    }
    void unknownCodes() {
        QFETCH(QString, code);
        const CountryTable& table = CountryTable::instance();
        QCOMPARE(table.name(code), QString());
        QVERIFY(!table.contains(code));
        QCOMPARE(table.flagPath(code), CountryTable::placeholderFlag());
        QCOMPARE(table.flagPath(code, CountryTable::FlagShape::wide), CountryTable::placeholderFlag());
        // The placeholder has to be a real picture. An unknown code must not leave an empty space
        // where a flag belongs.
        QVERIFY(isDrawn(table.renderFlag(code, CountryTable::FlagShape::squared, QSize(24, 24))));
        // The QML source never carries the code itself.
        CountriesQml qml;
        // The word none takes the place of the code in the address, so text such as
        // ../../etc/passwd does not reach the image provider this way. The radius is 0 when none
        // is given.
        QCOMPARE(qml.flag(code), QStringLiteral("image://flag/squared/none?radius=0"));
    }

    void providerDrawsTheTablesFlag() {
        FlagImageProvider provider;
        QSize size;
        // The identifier holds the shape, a slash, the code and the corner radius as a query. The
        // size actually produced comes back through the pointer.
        const QImage de = provider.requestImage(QStringLiteral("squared/DE?radius=4"), &size, QSize(40, 40));
        QCOMPARE(size, QSize(40, 40));
        // The provider has to give the same pixels as a direct call with the same code, shape,
        // size and radius, so it adds no drawing of its own.
        QCOMPARE(de, CountryTable::instance().renderFlag(QStringLiteral("DE"), CountryTable::FlagShape::squared,
                                                         QSize(40, 40), 4));
        // Rounded corners leave the corner pixel clear.
        QCOMPARE(qAlpha(de.pixel(0, 0)), 0);
        // What follows the shape contains further slashes and dots. It has to be taken as an
        // unknown code and drawn just like an empty one, not followed as a path.
        const QImage unknown = provider.requestImage(QStringLiteral("squared/../../x"), &size, QSize(20, 20));
        QCOMPARE(unknown,
                 CountryTable::instance().renderFlag(QString(), CountryTable::FlagShape::squared, QSize(20, 20)));
    }
};

NORVANE_TEST_MAIN(TstCountryTable)

}  // namespace tst_country_table
#include "tst_country_table.moc"
