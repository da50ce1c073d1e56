/*
 * Answers image requests whose id is a resource path with an optional query. requestImage splits
 * the id and reads the colour, then render draws the asset on a transparent image and recolours it
 * there.
 */
#include "features/shared/presentation/tinted_svg_provider.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QUrlQuery>

TintedSvgProvider::TintedSvgProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage TintedSvgProvider::render(const QString& assetPath, const QSize& requestedSize, const QColor& tint) {
    // Only assets compiled into the resources are served.
    const QString path = assetPath.startsWith(QLatin1String(":/")) ? assetPath : QStringLiteral(":/") + assetPath;
    QSvgRenderer renderer(path);
    // The null image also makes requestImage report an empty size.
    if (!renderer.isValid()) return {};
    QSize size = renderer.defaultSize();
    if (requestedSize.width() > 0 && requestedSize.height() > 0) {
        size = requestedSize;
    } else if (requestedSize.width() > 0) {
        // Keeps the aspect ratio: a 24x12 asset asked for at width 100 becomes 100 * 12 / 24 = 50
        // high. The inner qMax prevents a division by zero, the outer one an image without height.
        size = QSize(requestedSize.width(), qMax(1, requestedSize.width() * size.height() / qMax(1, size.width())));
    } else if (requestedSize.height() > 0) {
        size = QSize(qMax(1, requestedSize.height() * size.width() / qMax(1, size.height())), requestedSize.height());
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the tint below depends on their alpha.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    if (tint.isValid()) {
        // SourceIn paints the tint only as far as a pixel is already opaque, so the shape and its
        // smooth edges remain.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), tint);
    }
    painter.end();
    return image;
}

QImage TintedSvgProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const qsizetype question = id.indexOf(QLatin1Char('?'));
    const QString assetPath = question >= 0 ? id.left(question) : id;
    QColor tint;
    if (question >= 0) {
        const QUrlQuery query(id.mid(question + 1));
        const QString colour = query.queryItemValue(QStringLiteral("color"));
        // Text that is no colour gives an invalid QColor, which leaves the asset untinted.
        if (!colour.isEmpty()) tint = QColor(QLatin1Char('#') + colour);
    }
    QImage image = render(assetPath, requestedSize, tint);
    if (size) *size = image.size();
    return image;
}
