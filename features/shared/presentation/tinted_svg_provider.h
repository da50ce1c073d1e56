// Image provider "svg": renders a vector asset of the resources at the
// requested size, optionally tinted with one colour, so that icons stay sharp
// on every scale and need no shader effect.
//
//   image://svg/assets/svg/bell.svg              the asset's own colours
//   image://svg/assets/svg/bell.svg?color=ff171f26   tinted (AARRGGBB or RRGGBB)
#pragma once

#include <QQuickImageProvider>

class TintedSvgProvider : public QQuickImageProvider {
public:
    TintedSvgProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Renders `assetPath` (":/" prefixed when relative) at `requestedSize`
    // (the asset's own size when invalid), tinted when `tint` is valid.
    static QImage render(const QString& assetPath, const QSize& requestedSize, const QColor& tint);
};
