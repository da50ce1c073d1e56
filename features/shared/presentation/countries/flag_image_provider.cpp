/*
 * Turns an image id into a call of the country table's flag drawing: the part before "?" gives
 * shape and code, the query the corner radius. What the id or the requested size leaves out is
 * filled with defaults.
 */
#include "features/shared/presentation/countries/flag_image_provider.h"

#include "features/shared/presentation/countries/country_table.h"

#include <QUrlQuery>

FlagImageProvider::FlagImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage FlagImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype question = id.indexOf(QLatin1Char('?'));
    const QString path = question >= 0 ? id.left(question) : id;
    qreal radius = 0;
    if (question >= 0) radius = QUrlQuery(id.mid(question + 1)).queryItemValue(QStringLiteral("radius")).toDouble();
    const QStringList parts = path.split(QLatin1Char('/'));
    const bool wide = parts.value(0) == QLatin1String("wide");
    // Anything but exactly two parts leaves the code empty, which draws the placeholder.
    const QString code = parts.size() == 2 ? parts.at(1) : QString();
    QSize target = requestedSize;
    if (target.width() <= 0 && target.height() <= 0) target = wide ? QSize(64, 48) : QSize(48, 48);
    // A missing side follows from the other: at height 30 a wide flag gets width 40, a squared one
    // 30.
    if (target.width() <= 0) target.setWidth(wide ? target.height() * 4 / 3 : target.height());
    if (target.height() <= 0) target.setHeight(wide ? target.width() * 3 / 4 : target.width());
    QImage image = CountryTable::instance().renderFlag(
        code, wide ? CountryTable::FlagShape::wide : CountryTable::FlagShape::squared, target, radius);
    if (size) *size = image.size();
    return image;
}
