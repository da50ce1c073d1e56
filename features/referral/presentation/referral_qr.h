// The invitation QR image: the link as a QR Code symbol (byte mode with the
// link's UTF-8 bytes, error-correction level L, the smallest version that
// holds it), drawn 200 x 200 in RGBA without a quiet zone and stored as
// "qr_code_<milliseconds>.png" in a folder.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QrSymbol {
public:
    // Raises std::runtime_error when the text does not fit a version-40 symbol.
    static QrSymbol encode(const QString& text);

    int moduleCount() const { return m_moduleCount; }
    int version() const { return m_version; }
    bool isDark(int row, int column) const;

private:
    int m_moduleCount = 0;
    int m_version = 0;
    QByteArray m_dark;  // one byte per module, row by row: 1 dark
};

namespace referralqr {

inline constexpr int kImageSize = 200;

// size x size RGBA pixels, rows top to bottom: pixel (x, y) shows the
// module at row floor(y * count / size), column floor(x * count / size);
// dark is (0, 0, 0, 255), light (255, 255, 255, 255).
QByteArray pixels(const QrSymbol& symbol, int size);
// The pixels of `pixels` as a PNG; empty when the encoding gives nothing.
QByteArray pngBytes(const QrSymbol& symbol, int size);

// "qr_code_" + the milliseconds since the Unix epoch + ".png".
QString fileName(qint64 millisecondsSinceEpoch);

// Writes the PNG of the symbol to `folder`/fileName(now) (an existing file
// is replaced) and returns its path. Nothing when any step fails or when
// the encoding gave no bytes (no file is written then); the failure is
// printed to the console.
std::optional<QString> writeFile(const QrSymbol& symbol, const QString& folder, qint64 millisecondsSinceEpoch,
                                 const std::function<QByteArray(const QrSymbol&, int)>& encode = pngBytes);

}  // namespace referralqr
