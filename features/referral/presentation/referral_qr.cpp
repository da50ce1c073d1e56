/*
 * Encodes a text with libqrencode, scales the symbol to a square picture and saves it as a PNG.
 * Data passes from QrSymbol::encode through `pixels` and `pngBytes` to the file; `writeFile`
 * receives the PNG encoder as a function and calls it itself. A text that can't be encoded raises
 * an exception, while the later steps report failure by an empty result.
 */
#include "features/referral/presentation/referral_qr.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QImage>
#include <QSaveFile>

#include <qrencode.h>

#include <cmath>
#include <memory>
#include <stdexcept>

QrSymbol QrSymbol::encode(const QString& text) {
    const QByteArray data = text.toUtf8();
    // Version 0: the smallest that holds the data; the whole input in 8-bit
    // (byte) mode.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(data.size()), reinterpret_cast<const unsigned char*>(data.constData()), 0,
                          QR_ECLEVEL_L),
        &QRcode_free);
    if (!code) throw std::runtime_error("The link does not fit a QR Code symbol");
    QrSymbol symbol;
    symbol.m_moduleCount = code->width;
    symbol.m_version = code->version;
    const qsizetype modules = qsizetype(code->width) * code->width;
    symbol.m_dark.resize(modules);
    // Each byte of libqrencode's data carries several flags about one module, and the lowest bit
    // says whether it is dark. A version 1 symbol is 21 modules wide, which gives 441 entries.
    for (qsizetype i = 0; i < modules; ++i) symbol.m_dark[i] = char(code->data[i] & 1);
    return symbol;
}

bool QrSymbol::isDark(int row, int column) const {
    if (row < 0 || column < 0 || row >= m_moduleCount || column >= m_moduleCount) return false;
    return m_dark[qsizetype(row) * m_moduleCount + column] != 0;
}

namespace referralqr {

QByteArray pixels(const QrSymbol& symbol, int size) {
    QByteArray out(qsizetype(size) * size * 4, Qt::Uninitialized);
    const double count = symbol.moduleCount();
    char* p = out.data();
    for (int y = 0; y < size; ++y) {
        // With 33 modules on 200 pixels, y = 6 gives 0.99 and so row 0, and y = 7 gives 1.155 and
        // so row 1. The last pixel, 199, gives 32.835 and row 32, so the index stays within the
        // symbol.
        const int row = int(std::floor(y * count / size));
        for (int x = 0; x < size; ++x) {
            const int column = int(std::floor(x * count / size));
            const char value = symbol.isDark(row, column) ? char(0) : char(255);
            *p++ = value;
            *p++ = value;
            *p++ = value;
            *p++ = char(255);
        }
    }
    return out;
}

QByteArray pngBytes(const QrSymbol& symbol, int size) {
    const QByteArray raw = pixels(symbol, size);
    // QImage uses these bytes without copying them, so `raw` must outlive `image`.
    const QImage image(reinterpret_cast<const uchar*>(raw.constData()), size, size, size * 4, QImage::Format_RGBA8888);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return {};
    return png;
}

QString fileName(qint64 millisecondsSinceEpoch) {
    return QStringLiteral("qr_code_") + QString::number(millisecondsSinceEpoch) + QStringLiteral(".png");
}

std::optional<QString> writeFile(const QrSymbol& symbol, const QString& folder, qint64 millisecondsSinceEpoch,
                                 const std::function<QByteArray(const QrSymbol&, int)>& encode) {
    const auto fail = [](const QString& why) {
        qWarning().noquote() << QStringLiteral("❌ Error converting QrImage to XFile: ") + why;
        return std::nullopt;
    };
    if (folder.isEmpty()) return fail(QStringLiteral("no temporary folder"));
    const QString path = folder + QLatin1Char('/') + fileName(millisecondsSinceEpoch);
    const QByteArray bytes = encode(symbol, kImageSize);
    // An empty encoding would be shared as an empty picture: share nothing.
    if (bytes.isEmpty()) return fail(QStringLiteral("the PNG encoding gave no bytes"));
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a short write
    // or a failed commit leaves no partial picture at `path`.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.commit()) return fail(file.errorString());
    return path;
}

}  // namespace referralqr
