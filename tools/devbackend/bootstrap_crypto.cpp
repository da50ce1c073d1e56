// The bootstrap document's crypto: PBKDF2-HMAC-SHA256 key derivation and
// AES-256-CBC with PKCS#7 padding, all with the build's own parameters.
#include "dev_backend.h"

#include <build_settings.h>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <memory>
#include <string>

namespace devbackend {

namespace {

constexpr int kIterations = 10000;
// AES-256 takes a 32-byte key, and the IV is one 16-byte AES block.
constexpr int kKeyLength = 32;
constexpr int kIvLength = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Runs AES-256-CBC in one direction; none on any failure (bad padding included).
std::optional<QByteArray> runCipher(const QByteArray& input, bool encrypt) {
    const QByteArray key = DevBackend::bootstrapKey();
    const QByteArray iv = DevBackend::bootstrapIv();
    // OpenSSL reads the key and IV through bare pointers without knowing their length, so both
    // sizes are checked first. This also catches the empty key that bootstrapKey returns on
    // failure.
    if (key.size() != kKeyLength || iv.size() != kIvLength)
        return std::nullopt;
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, v, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes when encrypting, so 16 bytes of input become 32. Two spare blocks
    // leave room for that in either direction.
    QByteArray out(input.size() + 2 * kIvLength, Qt::Uninitialized);
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                         reinterpret_cast<const unsigned char*>(input.constData()), static_cast<int>(input.size())) != 1)
        return std::nullopt;
    int last = 0;
    // The final call writes behind what the update wrote. When decrypting, it is also the step
    // that checks the padding, so a wrong key or damaged text usually shows up only here.
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &last) != 1)
        return std::nullopt;
    // Cuts the buffer to the bytes really produced; the rest was never initialised.
    out.resize(written + last);
    return out;
}

}  // namespace

// Derives the key anew on each call from the build's pass phrase and the decoded salt. An empty
// result means that the derivation failed.
QByteArray DevBackend::bootstrapKey() {
    const QByteArray passPhrase = QByteArray(buildsettings::kBootstrapPassPhrase);
    const QByteArray salt = QByteArray::fromBase64(QByteArray(buildsettings::kBootstrapSalt));
    QByteArray key(kKeyLength, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(passPhrase.constData(), static_cast<int>(passPhrase.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          kIterations, EVP_sha256(), kKeyLength, reinterpret_cast<unsigned char*>(key.data())) != 1)
        return {};
    return key;
}

// The decoded length is not checked here; runCipher refuses any IV that is not 16 bytes.
QByteArray DevBackend::bootstrapIv() {
    return QByteArray::fromBase64(QByteArray(buildsettings::kBootstrapIv));
}

// Failure yields an empty array, which cannot be mistaken for a result, since padding makes even
// empty input encrypt to one block.
QByteArray DevBackend::encryptBootstrap(const QByteArray& plain) {
    const auto cipher = runCipher(plain, true);
    return cipher ? cipher->toBase64() : QByteArray();
}

// Surrounding white space, such as a final line break, is tolerated, but any other character
// outside the base64 alphabet makes the decoding fail instead of being skipped.
std::optional<QByteArray> DevBackend::decryptBootstrap(const QByteArray& document) {
    const auto decoded = QByteArray::fromBase64Encoding(document.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return runCipher(*decoded, false);
}

QByteArray DevBackend::defaultBootstrapConfig() {
    nlohmann::ordered_json endpoints = nlohmann::ordered_json::array();
    const QList<QByteArray> pieces = QByteArray(buildsettings::kApiEndpoints).split(',');
    for (const QByteArray& piece : pieces) {
        const QByteArray trimmed = piece.trimmed();
        // Empty pieces are dropped, so "a, b,," gives two endpoints.
        if (!trimmed.isEmpty())
            endpoints.push_back(trimmed.toStdString());
    }
    nlohmann::ordered_json config = {
        {"touch_endpoint", std::string(buildsettings::kTouchEndpoint)},
        {"api_endpoints", endpoints},
        {"connection_config_url", std::string(buildsettings::kConnectionConfigUrl)},
        {"endpoint_store_key", std::string(buildsettings::kEndpointStoreKey)},
    };
    return QByteArray::fromStdString(config.dump());
}

}  // namespace devbackend
