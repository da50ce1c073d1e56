// Every text of every language must draw with real glyphs: the interface font
// (OpenSans) plus the system's font fallback must cover each character, so no
// glyph run of a laid-out text may hold glyph 0 (the "missing" glyph) or come
// from no font at all.
#include "catalogue_support.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>
#include "support/test_main.h"

namespace tst_catalogue_glyphs {

using namespace cataloguetest;

namespace {

// The room for the text of a full-width button with a picture in the 430-px
// window: the widest of these texts among the catalogues given with the
// product (Kyrgyz "Электрондук почта менен катталуу", 286 px) sets it.
constexpr qreal kButtonTextRoom = 290;

// The glyph runs of the text laid out on one line, as a label draws it.
QList<QGlyphRun> glyphRunsOf(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(1.0e6);
    }
    layout.endLayout();
    return layout.glyphRuns();
}

// Glyph 0 is the font's "missing" glyph. A run without a character map is no
// real font at all: Qt draws boxes with it when no font has the script.
bool hasMissingGlyph(const QString& text, const QFont& font) {
    for (const QGlyphRun& run : glyphRunsOf(text, font)) {
        if (run.glyphIndexes().contains(0u) || run.rawFont().fontTable("cmap").isEmpty()) {
            return true;
        }
    }
    return false;
}

// The characters of a line that no font covers (each laid out on its own),
// as U+XXXX, for the failure message.
QStringList uncoveredCharacters(const QString& line, const QFont& font) {
    QStringList out;
    for (const char32_t cp : line.toUcs4()) {
        const QString single = QString::fromUcs4(&cp, 1);
        if (hasMissingGlyph(single, font)) {
            out << QStringLiteral("U+%1").arg(static_cast<uint>(cp), 4, 16, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

// The lines of the text (a line feed breaks a label's text) that show a missing glyph.
QStringList linesWithMissingGlyphs(const QString& text, const QFont& font) {
    QStringList out;
    for (const QString& line : text.split(u'\n')) {
        if (hasMissingGlyph(line, font)) {
            out << line;
        }
    }
    return out;
}

}  // namespace

class TstCatalogueGlyphs : public QObject {
    Q_OBJECT

private:
    QFont m_font;

private slots:
    void initTestCase() {
        // The fonts the application bundles, when present; else the system's Open Sans.
        const QDir fonts(QStringLiteral(NORVANE_SOURCE_DIR "/assets/fonts"));
        for (const QString& file : fonts.entryList({QStringLiteral("*.ttf")})) {
            QVERIFY2(QFontDatabase::addApplicationFont(fonts.filePath(file)) >= 0, qPrintable(file));
        }
        QFont::insertSubstitution(QStringLiteral("OpenSans"), QStringLiteral("Open Sans"));
        m_font = QFont(QStringLiteral("OpenSans"));
        m_font.setPixelSize(16);
        // The check means something only when the interface font itself is found.
        QCOMPARE(QFontInfo(m_font).family(), QStringLiteral("Open Sans"));
    }

    void cleanup() { useLanguage(QStringLiteral("en")); }

    // The check itself: it finds a character that no font has and passes plain text.
    void detectsMissingGlyphs_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("missing");
        QTest::newRow("latin") << QStringLiteral("Norvane VPN") << false;
        QTest::newRow("no-break space") << QStringLiteral("15\u00A0GB") << false;
        QTest::newRow("private use, plane 16") << QString::fromUcs4(U"Norvane \U0010FFFD") << true;
        QTest::newRow("unassigned") << QString::fromUcs4(U"\U0003FFF0") << true;
    }
    void detectsMissingGlyphs() {
        QFETCH(QString, text);
        QFETCH(bool, missing);
        QCOMPARE(hasMissingGlyph(text, m_font), missing);
    }

    // Every text each language shows, in the regular and the bold weight.
    void everyTextHasGlyphs_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("weight");
        const QStringList codes = QStringList{QStringLiteral("en")} + translatedCodes();
        for (const QString& code : codes) {
            QTest::newRow(qPrintable(code + QStringLiteral(" regular"))) << code << static_cast<int>(QFont::Normal);
            QTest::newRow(qPrintable(code + QStringLiteral(" bold"))) << code << static_cast<int>(QFont::Bold);
        }
    }
    void everyTextHasGlyphs() {
        QFETCH(QString, code);
        QFETCH(int, weight);
        QFont font = m_font;
        font.setWeight(static_cast<QFont::Weight>(weight));
        useLanguage(code);
        const QList<ShownText> texts = shownTexts();
        QVERIFY(texts.size() >= 178);
        QStringList failures;
        for (const ShownText& shown : texts) {
            for (const QString& line : linesWithMissingGlyphs(shown.text, font)) {
                failures << QStringLiteral("%1: \"%2\" lacks %3")
                                .arg(shown.key, line, uncoveredCharacters(line, font).join(u' '));
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // The full-width buttons with a picture (CustomButton: the picture, 10 px,
    // then the text in the 16 px semibold style on one line, cut with an
    // ellipsis): a text wider than kButtonTextRoom loses its end.
    void buttonTextsFit_data() {
        QTest::addColumn<QString>("code");
        for (const QString& code : QStringList{QStringLiteral("en")} + translatedCodes()) {
            QTest::newRow(qPrintable(code)) << code;
        }
    }
    void buttonTextsFit() {
        QFETCH(QString, code);
        QFont font = m_font;
        font.setWeight(QFont::DemiBold);
        const QFontMetricsF metrics(font);
        useLanguage(code);
        const QList<std::pair<QString, QString>> buttons = {
            {QStringLiteral("signUpWithEmail"), textOf("signUpWithEmail")},
            {QStringLiteral("sigInContinue + commonGoogle"),
             textOf("sigInContinue") + QLatin1Char(' ') + textOf("commonGoogle")},
        };
        QStringList failures;
        for (const auto& [what, text] : buttons) {
            const qreal width = metrics.horizontalAdvance(text);
            if (width > kButtonTextRoom) {
                failures << QStringLiteral("%1: \"%2\" is %3 px").arg(what, text).arg(width, 0, 'f', 0);
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }
};

NORVANE_TEST_MAIN(TstCatalogueGlyphs)

}  // namespace tst_catalogue_glyphs
#include "tst_catalogue_glyphs.moc"
