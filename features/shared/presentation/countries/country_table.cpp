/*
 * Builds one table of countries from resource files and answers questions about names, flag paths
 * and drawn flags from it. The English names file decides which codes exist; the translation files
 * only add names to those codes. Lookups bring the code to one key form and go through a single
 * private search, so an unknown code ends in an empty name or the placeholder flag. The QML object
 * keeps no data of its own: it forwards to the shared table and passes on the change of language.
 */
#include "features/shared/presentation/countries/country_table.h"

#include "core/l10n/language_notifier.h"
#include "l10n/s.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextStream>

namespace {

// The key of a code: two ASCII letters, upper case; anything else has none.
QString keyOf(const QString& code) {
    const QString trimmed = code.trimmed();
    if (trimmed.size() != 2) return {};
    for (QChar c : trimmed) {
        // isLetter alone would let letters of other scripts through, so the ASCII limit is tested
        // as well; "d1" has no key.
        if (c.unicode() > 127 || !c.isLetter()) return {};
    }
    return trimmed.toUpper();
}

// The "CODE<TAB>name" lines of a names file.
QHash<QString, QString> readNames(const QString& path) {
    QHash<QString, QString> names;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return names;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // The tab has to stand at index 2, right after the code: "DE<TAB>Germany" gives "DE" and
        // "Germany". A line with a longer code, or with no tab (index -1), is skipped.
        if (tab != 2) continue;
        const QString code = keyOf(line.left(2));
        const QString name = line.mid(3);
        if (code.isEmpty() || name.isEmpty()) continue;
        // A code that occurs twice keeps the name of its last line.
        names.insert(code, name);
    }
    return names;
}

// The language of a language code or locale name: "pt_BR" and "pt-BR" -> "pt".
QString languageOf(const QString& localeName) {
    qsizetype end = 0;
    while (end < localeName.size() && localeName.at(end).isLetter()) ++end;
    return localeName.left(end).toLower();
}

}  // namespace

const CountryTable& CountryTable::instance() {
    // Read on the first call and shared from then on; the language guarantees that a local static
    // is initialised once even when threads call together.
    static const CountryTable table = fromResources();
    return table;
}

CountryTable CountryTable::fromResources() {
    CountryTable table;
    const QHash<QString, QString> english = readNames(QStringLiteral(":/countries/names.tsv"));
    for (auto it = english.constBegin(); it != english.constEnd(); ++it) {
        const QString& code = it.key();
        // The paths are composed from the code without looking whether the files exist; renderFlag
        // turns to the placeholder when one does not load.
        table.m_countries.insert(code, Country{it.value(), QStringLiteral(":/countries/flags/squared/%1.svg").arg(code),
                                               QStringLiteral(":/countries/flags/4x3/%1.svg").arg(code)});
    }
    const QDir translations(QStringLiteral(":/countries/names"));
    for (const QString& file : translations.entryList({QStringLiteral("*.tsv")}, QDir::Files)) {
        // Only the table's own codes.
        const QHash<QString, QString> all = readNames(translations.filePath(file));
        QHash<QString, QString> names;
        for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
            if (table.m_countries.contains(it.key())) names.insert(it.key(), it.value());
        }
        // The key is lower case because languageOf gives lower case. The file has to be named by
        // the bare language: "pt.tsv" is found for "pt_BR".
        table.m_translated.insert(QFileInfo(file).completeBaseName().toLower(), std::move(names));
    }
    return table;
}

QString CountryTable::placeholderFlag() {
    return QStringLiteral(":/assets/svg/flag_placeholder.svg");
}

const CountryTable::Country* CountryTable::find(const QString& code) const {
    const QString key = keyOf(code);
    if (key.isEmpty()) return nullptr;
    auto it = m_countries.constFind(key);
    // The pointer leads into m_countries, so it holds only while the table lives and is not
    // changed.
    return it == m_countries.constEnd() ? nullptr : &it.value();
}

QString CountryTable::name(const QString& code) const {
    return name(code, S::currentLocaleName());
}

QString CountryTable::name(const QString& code, const QString& language) const {
    const Country* country = find(code);
    if (!country) return {};
    // English is reached in two ways: the language has no names file, or its file has no line for
    // this code.
    const auto names = m_translated.constFind(languageOf(language));
    if (names != m_translated.constEnd()) {
        const auto translated = names->constFind(keyOf(code));
        if (translated != names->constEnd()) return translated.value();
    }
    return country->name;
}

QStringList CountryTable::languages() const {
    QStringList all = m_translated.keys();
    all.sort();
    return all;
}

QString CountryTable::flagPath(const QString& code, FlagShape shape) const {
    const Country* country = find(code);
    if (!country) return placeholderFlag();
    return shape == FlagShape::squared ? country->squaredFlag : country->wideFlag;
}

bool CountryTable::contains(const QString& code) const {
    return find(code) != nullptr;
}

QStringList CountryTable::codes() const {
    QStringList all = m_countries.keys();
    all.sort();
    return all;
}

QImage CountryTable::renderFlag(const QString& code, FlagShape shape, const QSize& size, qreal radius) const {
    if (size.isEmpty()) return {};
    QSvgRenderer renderer(flagPath(code, shape));
    // A flag that does not load is replaced by the placeholder; if that fails too, the caller gets
    // a transparent image of the requested size.
    if (!renderer.isValid()) renderer.load(placeholderFlag());
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!renderer.isValid()) return image;
    QSizeF own = renderer.defaultSize();
    // An SVG without a usable size of its own is stretched over the whole target.
    if (own.isEmpty()) own = size;
    own.scale(size, Qt::KeepAspectRatio);
    // Centres the fitted flag: one of 640x480 drawn into 48x48 scales to 48x36 and starts at y =
    // (48 - 36) / 2 = 6.
    const QRectF target((size.width() - own.width()) / 2, (size.height() - own.height()) / 2, own.width(), own.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (radius > 0) {
        QPainterPath clip;
        // The clip follows the fitted flag and not the whole image, so the flag's own corners are
        // rounded even where a transparent margin is left.
        clip.addRoundedRect(target, radius, radius);
        painter.setClipPath(clip);
    }
    renderer.render(&painter, target);
    return image;
}

CountriesQml::CountriesQml(QObject* parent) : QObject(parent) {
    // The table itself never signals anything; this connection is what makes QML bindings on
    // `name` run again after a change of language.
    connect(&l10n::LanguageNotifier::instance(), &l10n::LanguageNotifier::languageChanged, this,
            &CountriesQml::languageChanged);
}

QJSValue CountriesQml::nameFunction() const {
    QJSEngine* engine = qjsEngine(this);
    if (!engine) return QJSValue();
    // The wrapper of an object already exposed to the engine is reused; its
    // method value stays bound to this object.
    return engine->newQObject(const_cast<CountriesQml*>(this)).property(QStringLiteral("nameOf"));
}

QString CountriesQml::nameOf(const QString& code) const {
    return CountryTable::instance().name(code);
}

QString CountriesQml::flag(const QString& code, const QString& shape, int radius) const {
    // The provider looks the code up again; only a well-formed code travels.
    const QString key = code.trimmed().toUpper();
    const QString safe = CountryTable::instance().contains(key) ? key : QStringLiteral("none");
    return QStringLiteral("image://flag/%1/%2?radius=%3")
        .arg(shape == QLatin1String("wide") ? QStringLiteral("wide") : QStringLiteral("squared"), safe)
        .arg(qMax(0, radius));
}
