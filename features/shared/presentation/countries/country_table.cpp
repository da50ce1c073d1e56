#include "features/shared/presentation/countries/country_table.h"

#include <QFile>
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
        if (c.unicode() > 127 || !c.isLetter()) return {};
    }
    return trimmed.toUpper();
}

}  // namespace

const CountryTable& CountryTable::instance() {
    static const CountryTable table = fromResources();
    return table;
}

CountryTable CountryTable::fromResources() {
    CountryTable table;
    QFile file(QStringLiteral(":/countries/names.tsv"));
    if (!file.open(QIODevice::ReadOnly)) return table;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab != 2) continue;
        const QString code = keyOf(line.left(2));
        if (code.isEmpty()) continue;
        table.m_countries.insert(code, Country{line.mid(3),
                                               QStringLiteral(":/countries/flags/squared/%1.svg").arg(code),
                                               QStringLiteral(":/countries/flags/4x3/%1.svg").arg(code)});
    }
    return table;
}

QString CountryTable::placeholderFlag() { return QStringLiteral(":/assets/svg/flag_placeholder.svg"); }

const CountryTable::Country* CountryTable::find(const QString& code) const {
    const QString key = keyOf(code);
    if (key.isEmpty()) return nullptr;
    auto it = m_countries.constFind(key);
    return it == m_countries.constEnd() ? nullptr : &it.value();
}

QString CountryTable::name(const QString& code) const {
    const Country* country = find(code);
    return country ? country->name : QString();
}

QString CountryTable::flagPath(const QString& code, FlagShape shape) const {
    const Country* country = find(code);
    if (!country) return placeholderFlag();
    return shape == FlagShape::squared ? country->squaredFlag : country->wideFlag;
}

bool CountryTable::contains(const QString& code) const { return find(code) != nullptr; }

QStringList CountryTable::codes() const {
    QStringList all = m_countries.keys();
    all.sort();
    return all;
}

QImage CountryTable::renderFlag(const QString& code, FlagShape shape, const QSize& size, qreal radius) const {
    if (size.isEmpty()) return {};
    QSvgRenderer renderer(flagPath(code, shape));
    if (!renderer.isValid()) renderer.load(placeholderFlag());
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (!renderer.isValid()) return image;
    QSizeF own = renderer.defaultSize();
    if (own.isEmpty()) own = size;
    own.scale(size, Qt::KeepAspectRatio);
    const QRectF target((size.width() - own.width()) / 2, (size.height() - own.height()) / 2, own.width(),
                        own.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (radius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(target, radius, radius);
        painter.setClipPath(clip);
    }
    renderer.render(&painter, target);
    return image;
}

QString CountriesQml::name(const QString& code) const { return CountryTable::instance().name(code); }

QString CountriesQml::flag(const QString& code, const QString& shape, int radius) const {
    // The provider looks the code up again; only a well-formed code travels.
    const QString key = code.trimmed().toUpper();
    const QString safe = CountryTable::instance().contains(key) ? key : QStringLiteral("none");
    return QStringLiteral("image://flag/%1/%2?radius=%3")
        .arg(shape == QLatin1String("wide") ? QStringLiteral("wide") : QStringLiteral("squared"), safe)
        .arg(qMax(0, radius));
}
