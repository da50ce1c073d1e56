/*
 * Normalises locale names and codes by plain string work and small lookup tables. The name
 * functions cut at a separator found by separatorIndex(), so they handle languages of two or three
 * letters, and the code functions return a code they don't know unchanged. isRightToLeftLocale()
 * chains the steps: short name, preferred code, then Qt's own locale data. Table lookups are
 * case-sensitive, which is why the short name is put in lower case before it is looked up.
 */
#include "core/l10n/locale_names.h"

#include <QHash>
#include <QLocale>

namespace l10n {
namespace {

// The index of a "-" or "_" at index 2 (names of 3 characters or more), else
// at index 3 (names of 4 or more); -1 when there is none.
qsizetype separatorIndex(const QString& name) {
    const auto isSeparator = [](QChar c) { return c == QLatin1Char('-') || c == QLatin1Char('_'); };
    // The size checks keep at() within range. "pt_BR" gives 2 and "fil_PH" gives 3.
    if (name.size() >= 3 && isSeparator(name.at(2))) {
        return 2;
    }
    if (name.size() >= 4 && isSeparator(name.at(3))) {
        return 3;
    }
    return -1;
}

}  // namespace

// Brings a name to the form language, "_", region: "pt-br" becomes "pt_BR". The case of the
// language part is not touched, so "PT-br" gives "PT_BR".
QString canonicalLocaleName(const QString& name) {
    // Only a null name stands for the current locale; an empty but non-null one is returned as it
    // is by the length check below.
    if (name.isNull()) {
        return currentLocaleName();
    }
    if (name == QLatin1String("C")) {
        return QStringLiteral("en_ISO");
    }
    // Names this short, such as "en" or "fil", are returned untouched, even if they hold a
    // separator.
    if (name.size() <= 4) {
        return name;
    }
    const qsizetype index = separatorIndex(name);
    if (index < 0) {
        return name;
    }
    const QString language = name.left(index);
    QString region = name.mid(index + 1);
    // Only a short region goes to upper case. A longer remainder keeps its case, so "zh-Hant-TW"
    // becomes "zh_Hant-TW": just the first separator is replaced.
    if (region.size() <= 3) {
        region = region.toUpper();
    }
    return language + QLatin1Char('_') + region;
}

// Reduces a name to its language in lower case: "PT_BR" gives "pt".
QString shortLocaleName(const QString& name) {
    if (name == QLatin1String("invalid")) {
        return QStringLiteral("in");
    }
    // Covers the empty name and single characters such as "C", which keep their case.
    if (name.size() < 2) {
        return name;
    }
    const qsizetype index = separatorIndex(name);
    if (index < 0) {
        // Without a separator, two or three characters are taken for a language code and put in
        // lower case; a longer name is returned unchanged because no language part can be told
        // from it.
        return name.size() > 3 ? name : name.toLower();
    }
    return name.left(index).toLower();
}

// Gives the other code in use for the same language, so that a caller can try a second name. The
// whole name must match: "he" gives "iw", but "he_IL" comes back unchanged.
QString alternateLocaleName(const QString& name) {
    // Each pair is entered in both directions, so applying the function twice gives the first name
    // back. A new pair needs both entries.
    static const QHash<QString, QString> swaps = {
        {QStringLiteral("iw"), QStringLiteral("he")},  {QStringLiteral("he"), QStringLiteral("iw")},
        {QStringLiteral("fil"), QStringLiteral("tl")}, {QStringLiteral("tl"), QStringLiteral("fil")},
        {QStringLiteral("id"), QStringLiteral("in")},  {QStringLiteral("in"), QStringLiteral("id")},
        {QStringLiteral("no"), QStringLiteral("nb")},  {QStringLiteral("nb"), QStringLiteral("no")},
    };
    return swaps.value(name, name);
}

// Works in one direction only, unlike alternateLocaleName(): "iw" gives "he", and "he" stays "he".
// Several old codes may share one preferred value, as "ktr" and "kzj" do with "dtp", so the table
// can't be read backwards.
QString preferredLanguageCode(const QString& code) {
    // Deprecated language subtags with their preferred values (IANA language subtag registry).
    static const QHash<QString, QString> preferred = {
        {QStringLiteral("in"), QStringLiteral("id")},   {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")},   {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},   {QStringLiteral("aam"), QStringLiteral("aas")},
        {QStringLiteral("adp"), QStringLiteral("dz")},  {QStringLiteral("aue"), QStringLiteral("ktz")},
        {QStringLiteral("ayx"), QStringLiteral("nun")}, {QStringLiteral("bgm"), QStringLiteral("bcg")},
        {QStringLiteral("bjd"), QStringLiteral("drl")}, {QStringLiteral("ccq"), QStringLiteral("rki")},
        {QStringLiteral("cjr"), QStringLiteral("mom")}, {QStringLiteral("cka"), QStringLiteral("cmr")},
        {QStringLiteral("cmk"), QStringLiteral("xch")}, {QStringLiteral("coy"), QStringLiteral("pij")},
        {QStringLiteral("cqu"), QStringLiteral("quh")}, {QStringLiteral("drh"), QStringLiteral("khk")},
        {QStringLiteral("drw"), QStringLiteral("prs")}, {QStringLiteral("gav"), QStringLiteral("dev")},
        {QStringLiteral("gfx"), QStringLiteral("vaj")}, {QStringLiteral("ggn"), QStringLiteral("gvr")},
        {QStringLiteral("gti"), QStringLiteral("nyc")}, {QStringLiteral("guv"), QStringLiteral("duz")},
        {QStringLiteral("hrr"), QStringLiteral("jal")}, {QStringLiteral("ibi"), QStringLiteral("opa")},
        {QStringLiteral("ilw"), QStringLiteral("gal")}, {QStringLiteral("jeg"), QStringLiteral("oyb")},
        {QStringLiteral("kgc"), QStringLiteral("tdf")}, {QStringLiteral("kgh"), QStringLiteral("kml")},
        {QStringLiteral("koj"), QStringLiteral("kwv")}, {QStringLiteral("krm"), QStringLiteral("bmf")},
        {QStringLiteral("ktr"), QStringLiteral("dtp")}, {QStringLiteral("kvs"), QStringLiteral("gdj")},
        {QStringLiteral("kwq"), QStringLiteral("yam")}, {QStringLiteral("kxe"), QStringLiteral("tvd")},
        {QStringLiteral("kzj"), QStringLiteral("dtp")}, {QStringLiteral("kzt"), QStringLiteral("dtp")},
        {QStringLiteral("lii"), QStringLiteral("raq")}, {QStringLiteral("lmm"), QStringLiteral("rmx")},
        {QStringLiteral("meg"), QStringLiteral("cir")}, {QStringLiteral("mst"), QStringLiteral("mry")},
        {QStringLiteral("mwj"), QStringLiteral("vaj")}, {QStringLiteral("myt"), QStringLiteral("mry")},
        {QStringLiteral("nad"), QStringLiteral("xny")}, {QStringLiteral("ncp"), QStringLiteral("kdz")},
        {QStringLiteral("nnx"), QStringLiteral("ngv")}, {QStringLiteral("nts"), QStringLiteral("pij")},
        {QStringLiteral("oun"), QStringLiteral("vaj")}, {QStringLiteral("pcr"), QStringLiteral("adx")},
        {QStringLiteral("pmc"), QStringLiteral("huw")}, {QStringLiteral("pmu"), QStringLiteral("phr")},
        {QStringLiteral("ppa"), QStringLiteral("bfy")}, {QStringLiteral("ppr"), QStringLiteral("lcq")},
        {QStringLiteral("pry"), QStringLiteral("prt")}, {QStringLiteral("puz"), QStringLiteral("pub")},
        {QStringLiteral("sca"), QStringLiteral("hle")}, {QStringLiteral("skk"), QStringLiteral("oyb")},
        {QStringLiteral("tdu"), QStringLiteral("dtp")}, {QStringLiteral("thc"), QStringLiteral("tpo")},
        {QStringLiteral("thx"), QStringLiteral("oyb")}, {QStringLiteral("tie"), QStringLiteral("ras")},
        {QStringLiteral("tkk"), QStringLiteral("twm")}, {QStringLiteral("tlw"), QStringLiteral("weo")},
        {QStringLiteral("tmp"), QStringLiteral("tyj")}, {QStringLiteral("tne"), QStringLiteral("kak")},
        {QStringLiteral("tnf"), QStringLiteral("prs")}, {QStringLiteral("tsf"), QStringLiteral("taj")},
        {QStringLiteral("uok"), QStringLiteral("ema")}, {QStringLiteral("xba"), QStringLiteral("cax")},
        {QStringLiteral("xia"), QStringLiteral("acn")}, {QStringLiteral("xkh"), QStringLiteral("waw")},
        {QStringLiteral("xsj"), QStringLiteral("suj")}, {QStringLiteral("ybd"), QStringLiteral("rki")},
        {QStringLiteral("yma"), QStringLiteral("lrr")}, {QStringLiteral("ymt"), QStringLiteral("mtm")},
        {QStringLiteral("yos"), QStringLiteral("zom")}, {QStringLiteral("yuu"), QStringLiteral("yug")},
    };
    // One lookup is enough because no preferred value in the table is itself a key. An added entry
    // that broke this would leave the result one step short.
    return preferred.value(code, code);
}

// Same scheme for countries, with keys in upper case: "DD" gives "DE", while "dd" is returned
// unchanged.
QString preferredCountryCode(const QString& code) {
    static const QHash<QString, QString> preferred = {
        {QStringLiteral("BU"), QStringLiteral("MM")}, {QStringLiteral("DD"), QStringLiteral("DE")},
        {QStringLiteral("FX"), QStringLiteral("FR")}, {QStringLiteral("TP"), QStringLiteral("TL")},
        {QStringLiteral("YD"), QStringLiteral("YE")}, {QStringLiteral("ZR"), QStringLiteral("CD")},
    };
    return preferred.value(code, code);
}

// Decides by language alone; a script or region in the name is dropped. "iw_IL" is cut to "iw",
// becomes "he", and Qt reports Hebrew as right to left.
bool isRightToLeftLocale(const QString& localeName) {
    const QString language = preferredLanguageCode(shortLocaleName(localeName));
    // An empty or null name counts as left to right; unlike in canonicalLocaleName(), null does
    // not stand for the current locale.
    if (language.isEmpty()) {
        return false;
    }
    const QLocale locale(language);
    // An unknown language gives the C locale, which is left to right.
    return locale.language() != QLocale::C && locale.textDirection() == Qt::RightToLeft;
}

}  // namespace l10n
