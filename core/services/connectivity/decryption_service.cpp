/*
 * Turns the Base64 text of the bootstrap document back into plain text. The one-argument decrypt
 * takes its parameters from the build values; the other overload decodes the text, derives the key
 * and runs the cipher. No state is kept, so each call derives the key anew.
 */
#include "core/services/connectivity/decryption_service.h"

#include "build_settings.h"
#include "core/errors/exceptions.h"

#include <openssl/evp.h>

#include <memory>

DecryptionParameters DecryptionParameters::fromBuildValues() {
    DecryptionParameters p;
    p.passPhrase = QByteArray(buildsettings::kBootstrapPassPhrase);
    p.salt = QByteArray::fromBase64(QByteArray(buildsettings::kBootstrapSalt));
    p.iv = QByteArray::fromBase64(QByteArray(buildsettings::kBootstrapIv));
    return p;
}

QByteArray DecryptionService::deriveKey(const DecryptionParameters& parameters) {
    // AES-256 reads 32 key bytes whatever this array's size, and the same size tells PBKDF2 how
    // much to produce.
    QByteArray key(32, '\0');
    if (PKCS5_PBKDF2_HMAC(parameters.passPhrase.constData(), static_cast<int>(parameters.passPhrase.size()),
                          reinterpret_cast<const unsigned char*>(parameters.salt.constData()),
                          static_cast<int>(parameters.salt.size()), kIterations, EVP_sha256(),
                          static_cast<int>(key.size()), reinterpret_cast<unsigned char*>(key.data())) != 1) {
        throw BaseAppException(QStringLiteral("Key derivation failed"));
    }
    return key;
}

QString DecryptionService::decrypt(const QString& document) {
    return decrypt(document, DecryptionParameters::fromBuildValues());
}

QString DecryptionService::decrypt(const QString& document, const DecryptionParameters& parameters) {
    // Trimmed first, because the strict decoding would reject a closing line break.
    auto decoded = QByteArray::fromBase64Encoding(document.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) throw BaseAppException(QStringLiteral("The document is not valid Base64"));
    const QByteArray cipher = *decoded;
    // OpenSSL gets only a pointer and reads 16 bytes from it, so a shorter vector would be read
    // past its end.
    if (parameters.iv.size() != 16) throw BaseAppException(QStringLiteral("The initialisation vector is not 16 bytes"));
    const QByteArray key = deriveKey(parameters);

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr,
                                   reinterpret_cast<const unsigned char*>(key.constData()),
                                   reinterpret_cast<const unsigned char*>(parameters.iv.constData())) != 1) {
        throw BaseAppException(QStringLiteral("The cipher cannot be set up"));
    }
    // One spare block, as OpenSSL asks for. For 32 bytes of cipher text the update writes 16 and
    // holds back the last block; the final step adds 0 to 15 once the padding is removed.
    QByteArray plain(cipher.size() + 16, '\0');
    int written = 0;
    int finalWritten = 0;
    // The final step continues where the update stopped and checks the padding. An empty document,
    // or one whose length is not a multiple of 16, fails here.
    if (EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                          reinterpret_cast<const unsigned char*>(cipher.constData()),
                          static_cast<int>(cipher.size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &finalWritten) != 1) {
        throw BaseAppException(QStringLiteral("The document is not a valid cipher text"));
    }
    plain.resize(written + finalWritten);
    return QString::fromUtf8(plain);
}
