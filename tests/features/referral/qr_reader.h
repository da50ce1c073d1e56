// Reads a QR image back with zbar: the text of the one QR symbol found, or
// nothing. A white margin is added first, as a screen shows the picture on
// a background (the image itself has no quiet zone).
#pragma once

#include <QImage>
#include <QString>

#include <zbar.h>

#include <optional>

namespace qrtest {

inline std::optional<QString> decode(const QImage& picture) {
    using namespace zbar;
    const int margin = 32;
    QImage gray(picture.width() + 2 * margin, picture.height() + 2 * margin, QImage::Format_Grayscale8);
    gray.fill(255);
    const QImage source = picture.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < source.height(); ++y) {
        memcpy(gray.scanLine(y + margin) + margin, source.constScanLine(y), size_t(source.width()));
    }
    QByteArray plane;
    for (int y = 0; y < gray.height(); ++y)
        plane.append(reinterpret_cast<const char*>(gray.constScanLine(y)), gray.width());

    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    zbar_image_scanner_set_config(scanner, ZBAR_QRCODE, ZBAR_CFG_ENABLE, 1);
    zbar_image_t* image = zbar_image_create();
    zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
    zbar_image_set_size(image, unsigned(gray.width()), unsigned(gray.height()));
    zbar_image_set_data(image, plane.constData(), unsigned(plane.size()), nullptr);
    std::optional<QString> text;
    if (zbar_scan_image(scanner, image) == 1) {
        const zbar_symbol_t* symbol = zbar_image_first_symbol(image);
        text = QString::fromUtf8(zbar_symbol_get_data(symbol), int(zbar_symbol_get_data_length(symbol)));
    }
    zbar_image_destroy(image);
    zbar_image_scanner_destroy(scanner);
    return text;
}

}  // namespace qrtest
