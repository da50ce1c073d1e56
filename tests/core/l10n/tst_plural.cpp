// The plural choice over ICU's CLDR rules with the exact-number forms and the fallbacks.
#include "core/l10n/message_registry.h"
#include "core/l10n/plural.h"

#include <QTest>
#include "support/test_main.h"

namespace tst_plural {

using namespace l10n;

namespace {

// Forms spelled by their category, so that a result names the form chosen.
PluralForms formsFrom(const QString& spec) {
    PluralForms forms;
    forms.other = QStringLiteral("other");
    for (const QString& name : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (name == QLatin1String("zero")) forms.zero = name;
        if (name == QLatin1String("one")) forms.one = name;
        if (name == QLatin1String("two")) forms.two = name;
        if (name == QLatin1String("few")) forms.few = name;
        if (name == QLatin1String("many")) forms.many = name;
    }
    return forms;
}

}  // namespace

class TstPlural : public QObject {
    Q_OBJECT

private slots:
    void pluralForm_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("forms");
        QTest::addColumn<QString>("expected");
        const QString enForms = "one";
        QTest::newRow("en 0") << "en" << 0.0 << enForms << "other";
        QTest::newRow("en 1") << "en" << 1.0 << enForms << "one";
        QTest::newRow("en 5") << "en" << 5.0 << enForms << "other";
        QTest::newRow("en 21") << "en" << 21.0 << enForms << "other";
        QTest::newRow("en_US 1.0 counts as 1") << "en_US" << 1.0 << enForms << "one";
        QTest::newRow("en 1.5") << "en" << 1.5 << enForms << "other";

        const QString ruForms = "one,few,many";
        QTest::newRow("ru 1") << "ru" << 1.0 << ruForms << "one";
        QTest::newRow("ru 2") << "ru" << 2.0 << ruForms << "few";
        QTest::newRow("ru 5") << "ru" << 5.0 << ruForms << "many";
        QTest::newRow("ru 11") << "ru" << 11.0 << ruForms << "many";
        QTest::newRow("ru 21") << "ru" << 21.0 << ruForms << "one";
        QTest::newRow("ru 111") << "ru" << 111.0 << ruForms << "many";
        QTest::newRow("ru 0") << "ru" << 0.0 << ruForms << "many";
        QTest::newRow("ru_RU 22") << "ru_RU" << 22.0 << ruForms << "few";

        const QString arForms = "zero,one,two,few,many";
        QTest::newRow("ar 0") << "ar" << 0.0 << arForms << "zero";
        QTest::newRow("ar 1") << "ar" << 1.0 << arForms << "one";
        QTest::newRow("ar 2") << "ar" << 2.0 << arForms << "two";
        QTest::newRow("ar 3") << "ar" << 3.0 << arForms << "few";
        QTest::newRow("ar 11") << "ar" << 11.0 << arForms << "many";
        QTest::newRow("ar 100") << "ar" << 100.0 << arForms << "other";

        QTest::newRow("ar 2 without two takes few") << "ar" << 2.0 << "zero,one,few,many"
                                                    << "few";
        QTest::newRow("ar 2 without two or few takes other") << "ar" << 2.0 << "zero,one,many"
                                                             << "other";
        QTest::newRow("ar 102 is other") << "ar" << 102.0 << "one,few"
                                         << "other";
        QTest::newRow("ar 0 without zero") << "ar" << 0.0 << "one,two,few,many"
                                           << "other";
        QTest::newRow("exact 0 wins over the rule") << "en" << 0.0 << "zero,one"
                                                    << "zero";
        QTest::newRow("exact 2 wins over the rule") << "en" << 2.0 << "one,two"
                                                    << "two";
        QTest::newRow("ru 5 without many") << "ru" << 5.0 << "one,few"
                                           << "other";

        QTest::newRow("fr 0") << "fr" << 0.0 << "one"
                              << "one";
        QTest::newRow("pt 0") << "pt" << 0.0 << "one"
                              << "one";
        QTest::newRow("pt_BR 0") << "pt_BR" << 0.0 << "one"
                                 << "one";
        QTest::newRow("de 0") << "de" << 0.0 << "one"
                              << "other";
        QTest::newRow("fr 2") << "fr" << 2.0 << "one"
                              << "other";
        QTest::newRow("pl 22") << "pl" << 22.0 << "one,few,many"
                               << "few";
        QTest::newRow("pl 5") << "pl" << 5.0 << "one,few,many"
                              << "many";
        QTest::newRow("uk 11") << "uk" << 11.0 << "one,few,many"
                               << "many";
        QTest::newRow("ro 2") << "ro" << 2.0 << "one,few"
                              << "few";
        QTest::newRow("ro 21") << "ro" << 21.0 << "one,few"
                               << "other";
        QTest::newRow("ja 1 takes exact one") << "ja" << 1.0 << "one"
                                              << "one";
        QTest::newRow("ja 5") << "ja" << 5.0 << "one"
                              << "other";
        QTest::newRow("in reads Indonesian rules") << "in" << 5.0 << "one"
                                                   << "other";
        QTest::newRow("no rules: other") << "xx_YY" << 5.0 << "one,few,many"
                                         << "other";
    }
    void pluralForm() {
        QFETCH(QString, locale);
        QFETCH(double, number);
        QFETCH(QString, forms);
        QFETCH(QString, expected);
        setDefaultLocaleName(locale);
        QCOMPARE(l10n::pluralForm(number, formsFrom(forms)), expected);
    }

    void ruleIsReusedWhileTheLocaleStays() {
        setDefaultLocaleName(QStringLiteral("ru"));
        l10n::pluralForm(5, formsFrom("one,few,many"));
        const quint64 before = pluralRuleResolutions();
        for (int n = 0; n < 50; ++n) {
            l10n::pluralForm(n, formsFrom("one,few,many"));
        }
        QCOMPARE(pluralRuleResolutions(), before);
        setDefaultLocaleName(QStringLiteral("en"));
        QCOMPARE(l10n::pluralForm(5, formsFrom("one")), QStringLiteral("other"));
        QCOMPARE(pluralRuleResolutions(), before + 1);
    }
};

NORVANE_TEST_GUILESS_MAIN(TstPlural)

}  // namespace tst_plural
#include "tst_plural.moc"
