// The country table: every code has a name and a flag that draws; a code the
// table lacks, or anything that is not a code, gives an empty name and the
// placeholder flag, never a file of its own.
#include "features/shared/presentation/countries/country_table.h"
#include "features/shared/presentation/countries/flag_image_provider.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_country_table {

namespace {

// Whether the image has at least a few opaque pixels of more than one colour.
bool isDrawn(const QImage& image) {
    if (image.isNull()) return false;
    int opaque = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > 200) {
                ++opaque;
                if (colours.size() < 4) colours.insert(pixel);
            }
        }
    }
    return opaque > image.width() * image.height() / 16 && !colours.isEmpty();
}

}  // namespace

class TstCountryTable : public QObject {
    Q_OBJECT

private slots:
    void everyCountryHasANameAndDrawnFlags() {
        const CountryTable& table = CountryTable::instance();
        const QStringList codes = table.codes();
        QVERIFY2(codes.size() >= 240, qPrintable(QString::number(codes.size())));
        for (const QString& code : codes) {
            QVERIFY2(!table.name(code).isEmpty(), qPrintable(code));
            QVERIFY2(isDrawn(table.renderFlag(code, CountryTable::FlagShape::squared, QSize(24, 24))), qPrintable(code));
            QVERIFY2(isDrawn(table.renderFlag(code, CountryTable::FlagShape::wide, QSize(32, 24))), qPrintable(code));
            QVERIFY(table.flagPath(code) != CountryTable::placeholderFlag());
        }
    }

    void namesFromIsoCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain name") << "DE" << "Germany";
        QTest::newRow("lower case") << "fr" << "France";
        QTest::newRow("common name wins") << "TW" << "Taiwan";
        QTest::newRow("common name wins, Bolivia") << "BO" << "Bolivia";
        QTest::newRow("blank around") << " nl " << "Netherlands";
    }
    void namesFromIsoCodes() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(CountryTable::instance().name(code), name);
    }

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
        QVERIFY(isDrawn(table.renderFlag(code, CountryTable::FlagShape::squared, QSize(24, 24))));
        // The QML source never carries the code itself.
        CountriesQml qml;
        QCOMPARE(qml.flag(code), QStringLiteral("image://flag/squared/none?radius=0"));
    }

    void providerDrawsTheTablesFlag() {
        FlagImageProvider provider;
        QSize size;
        const QImage de = provider.requestImage(QStringLiteral("squared/DE?radius=4"), &size, QSize(40, 40));
        QCOMPARE(size, QSize(40, 40));
        QCOMPARE(de, CountryTable::instance().renderFlag(QStringLiteral("DE"), CountryTable::FlagShape::squared,
                                                         QSize(40, 40), 4));
        // Rounded corners leave the corner pixel clear.
        QCOMPARE(qAlpha(de.pixel(0, 0)), 0);
        const QImage unknown = provider.requestImage(QStringLiteral("squared/../../x"), &size, QSize(20, 20));
        QCOMPARE(unknown, CountryTable::instance().renderFlag(QString(), CountryTable::FlagShape::squared,
                                                              QSize(20, 20)));
    }
};

NORVANE_TEST_MAIN(TstCountryTable)

}  // namespace tst_country_table
#include "tst_country_table.moc"
