// Image provider "flag": "image://flag/<squared|wide>/<code>?radius=<px>"
// draws the country's flag from the country table (the placeholder for a
// code the table lacks) at the requested size.
#pragma once

#include <QQuickImageProvider>

class FlagImageProvider : public QQuickImageProvider {
public:
    FlagImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
