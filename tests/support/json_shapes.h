// JSON answers of the shapes that stress a decoder, at any size: the HTTP
// tests decode them at the body limit, bench_http_answers times them.
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

enum class JsonShape {
    manyKeys,       // {"k0000000":0,"k0000001":0,...}: one object, every key distinct
    duplicateKeys,  // {"k000":0,...,"k999":0,"k000":1,...}: 1,000 keys, each written again and again
    longArray,      // [0,0,0,...]
    longString,     // "xxx..."
    smallObjects,   // [{"a":0},{"a":0},...]
};

inline QString shapeName(JsonShape shape) {
    switch (shape) {
    case JsonShape::manyKeys: return QStringLiteral("many keys");
    case JsonShape::duplicateKeys: return QStringLiteral("duplicate keys");
    case JsonShape::longArray: return QStringLiteral("long array");
    case JsonShape::longString: return QStringLiteral("long string");
    case JsonShape::smallObjects: return QStringLiteral("small objects");
    }
    return {};
}

// Keys of the duplicate-keys shape: "k000" to "k999".
inline constexpr int kDuplicateShapeKeys = 1000;

inline QByteArray paddedNumber(qsizetype n, int width) {
    return QByteArray::number(n).rightJustified(width, '0');
}

// A document of the shape, as close to `bytes` as the shape allows and never
// longer. In the duplicate-keys shape the last value written for a key is the
// number of times it was written before (so "k000" ends with the highest).
inline QByteArray jsonOfShape(JsonShape shape, qsizetype bytes) {
    QByteArray out;
    out.reserve(bytes);
    switch (shape) {
    case JsonShape::manyKeys: {
        out += '{';
        for (qsizetype i = 0;; ++i) {
            const QByteArray member = (i ? "," : "") + QByteArray("\"k") + paddedNumber(i, 7) + "\":0";
            if (out.size() + member.size() + 1 > bytes) break;
            out += member;
        }
        out += '}';
        break;
    }
    case JsonShape::duplicateKeys: {
        out += '{';
        for (qsizetype i = 0;; ++i) {
            const QByteArray member = (i ? "," : "") + QByteArray("\"k") + paddedNumber(i % kDuplicateShapeKeys, 3) +
                                      "\":" + QByteArray::number(i / kDuplicateShapeKeys);
            if (out.size() + member.size() + 1 > bytes) break;
            out += member;
        }
        out += '}';
        break;
    }
    case JsonShape::longArray: {
        out += '[';
        for (qsizetype i = 0; out.size() + 3 <= bytes; ++i) out += i ? ",0" : "0";
        out += ']';
        break;
    }
    case JsonShape::longString:
        out += '"';
        out += QByteArray(bytes - 2, 'x');
        out += '"';
        break;
    case JsonShape::smallObjects: {
        out += '[';
        for (qsizetype i = 0; out.size() + 10 <= bytes; ++i) out += i ? ",{\"a\":0}" : "{\"a\":0}";
        out += ']';
        break;
    }
    }
    return out;
}

}  // namespace testsupport
