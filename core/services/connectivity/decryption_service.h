// Decrypts the bootstrap document: Base64 of AES-256-CBC (PKCS#7) under a
// key derived by PBKDF2-HMAC-SHA-256 (10,000 iterations) from the build's
// pass phrase and salt, with the build's initialisation vector.
#pragma once

#include <QByteArray>
#include <QString>

struct DecryptionParameters {
    QByteArray passPhrase;  // UTF-8 bytes
    QByteArray salt;        // 16 bytes
    QByteArray iv;          // 16 bytes

    // The build's parameters (salt and IV decoded from their Base64 forms).
    static DecryptionParameters fromBuildValues();
};

class DecryptionService {
public:
    static constexpr int kIterations = 10000;

    // Returns the plain text (malformed UTF-8 replaced) or raises
    // BaseAppException when the text is not a valid document.
    static QString decrypt(const QString& document);
    static QString decrypt(const QString& document, const DecryptionParameters& parameters);

    static QByteArray deriveKey(const DecryptionParameters& parameters);
};
