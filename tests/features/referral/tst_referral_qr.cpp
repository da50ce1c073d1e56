// The invitation QR image: the symbol, the pixels, the PNG file.
#include "features/referral/presentation/referral_qr.h"
#include "qr_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include "support/test_main.h"

namespace tst_referral_qr {

namespace {

QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}
const QColor kBlack(0, 0, 0, 255);
const QColor kWhite(255, 255, 255, 255);

// The PNG header's colour type and bit depth (IHDR).
std::pair<int, int> pngColourTypeAndDepth(const QByteArray& png) {
    // Signature (8), length (4), "IHDR" (4), width (4), height (4), depth, type.
    if (png.size() < 26 || png.mid(12, 4) != "IHDR") return {-1, -1};
    return {quint8(png[25]), quint8(png[24])};
}

}  // namespace

class TstReferralQr : public QObject {
    Q_OBJECT

private slots:
    void fileDecodesBackToTheLink_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("version");

        QTest::newRow("short link") << "https://norvane.test/r/ABC123" << 2;
        QTest::newRow("link with a query")
            << "https://norvane.test/invite?referrer_user_id=6f1c2b9e-0d7a-4c55-9a0e-3d2f5b7c8e91&code=FRIEND15" << 5;
        QTest::newRow("long link (several blocks)")
            << "https://norvane.test/invite?x=" + QString(260, QLatin1Char('a')) << 11;
    }

    void fileDecodesBackToTheLink() {
        QFETCH(QString, link);
        QFETCH(int, version);
        const QrSymbol symbol = QrSymbol::encode(link);
        // Byte mode at level L: the smallest version that holds the bytes.
        QCOMPARE(symbol.version(), version);
        QCOMPARE(symbol.moduleCount(), 17 + 4 * version);

        QTemporaryDir folder;
        const qint64 now = 1765000000123;
        const std::optional<QString> path = referralqr::writeFile(symbol, folder.path(), now);
        QVERIFY(path.has_value());
        QCOMPARE(*path, folder.path() + QStringLiteral("/qr_code_1765000000123.png"));

        QFile file(*path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray png = file.readAll();
        QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
        // Colour type 6 (RGBA), 8 bits per channel.
        QCOMPARE(pngColourTypeAndDepth(png), std::make_pair(6, 8));
        QImage image;
        QVERIFY(image.loadFromData(png, "PNG"));
        QCOMPARE(image.size(), QSize(200, 200));
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(qrtest::decode(image), std::optional<QString>(link));
    }

    void noQuietZoneAndTheModuleGrid() {
        // Version 1: 21 modules. Pixel rows 0-9 show module row 0, pixel row
        // 10 module row 1, pixel row 199 module row 20 (floor(y * 21 / 200)).
        const QrSymbol symbol = QrSymbol::encode(QStringLiteral("https://n.test/1"));
        QCOMPARE(symbol.moduleCount(), 21);
        QImage image;
        QVERIFY(image.loadFromData(referralqr::pngBytes(symbol, 200), "PNG"));
        // The finder pattern starts at the very corner: no quiet zone.
        QCOMPARE(at(image, 0, 0), kBlack);
        QCOMPARE(at(image, 199, 0), kBlack);
        QCOMPARE(at(image, 0, 199), kBlack);
        // Module (0, 1) is dark (the finder's outer ring), module (1, 1) light.
        QCOMPARE(at(image, 10, 9), kBlack);
        QCOMPARE(at(image, 10, 10), kWhite);
        QCOMPARE(at(image, 9, 10), kBlack);
        // The last pixel row comes from module row 20: the bottom-left
        // finder's outer ring (dark at column 0..6), then the separator.
        QCOMPARE(at(image, 66, 199), kBlack);  // column floor(66 * 21 / 200) = 6
        QCOMPARE(at(image, 67, 199), kWhite);  // column 7: the separator
        // Every pixel is pure black or pure white, opaque.
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x) {
                const QColor c = at(image, x, y);
                QVERIFY(c == kBlack || c == kWhite);
            }
        }
        // The raw pixels are RGBA rows of 800 bytes.
        const QByteArray raw = referralqr::pixels(symbol, 200);
        QCOMPARE(raw.size(), 160000);
        QCOMPARE(raw.mid(0, 4), QByteArray("\x00\x00\x00\xff", 4));
    }

    void anEmptyEncodingSharesNothing() {
        QTemporaryDir folder;
        const QrSymbol symbol = QrSymbol::encode(QStringLiteral("https://n.test/1"));
        QTest::ignoreMessage(QtWarningMsg, "❌ Error converting QrImage to XFile: the PNG encoding gave no bytes");
        const auto path =
            referralqr::writeFile(symbol, folder.path(), 5, [](const QrSymbol&, int) { return QByteArray(); });
        QVERIFY(!path.has_value());
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }

    void anUnwritableFolderSharesNothing() {
        const QrSymbol symbol = QrSymbol::encode(QStringLiteral("https://n.test/1"));
        QTemporaryDir folder;
        const QString missing = folder.filePath(QStringLiteral("no/such/folder"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^❌ Error converting QrImage to XFile: "));
        QVERIFY(!referralqr::writeFile(symbol, missing, 5).has_value());
    }

    void aLinkTooLongForASymbolRaises() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, QrSymbol::encode(QString(3000, QLatin1Char('x'))));
    }

    void fileNames() {
        QCOMPARE(referralqr::fileName(0), QStringLiteral("qr_code_0.png"));
        QCOMPARE(referralqr::fileName(1765000000123), QStringLiteral("qr_code_1765000000123.png"));
    }
};

NORVANE_TEST_MAIN(TstReferralQr)

}  // namespace tst_referral_qr
#include "tst_referral_qr.moc"
