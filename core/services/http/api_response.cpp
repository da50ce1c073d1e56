#include "core/services/http/api_response.h"

#include "l10n/s.h"

namespace {

// A text that would be shown to the user: a NUL in it is no text at all.
QString shownText(QString text, const char* key) {
    if (text.contains(QChar(0))) {
        throw JsonTypeError(QStringLiteral("\"%1\" contains a NUL character").arg(QLatin1String(key)));
    }
    return text;
}

}  // namespace

ApiResponseError ApiResponseError::fromJson(const nlohmann::ordered_json& json) {
    jsonread::requireObject(json, "error");
    ApiResponseError error;
    const qint64 code = jsonread::requireInt(json, "code");
    // Codes are compared as int (12080 asks for the privacy policy): a wider
    // one must not wrap onto a known code.
    if (code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max()) {
        throw JsonTypeError(QStringLiteral("\"code\" is out of range"));
    }
    error.code = static_cast<int>(code);
    error.title = shownText(jsonread::requireString(json, "title"), "title");
    error.id = jsonread::optionalString(json, "id");
    if (auto detail = jsonread::optionalString(json, "detail")) error.detail = shownText(*detail, "detail");
    return error;
}

QString ApiResponseError::message() const {
    return shownErrorText(detail.value_or(title));
}

QString shownErrorText(const QString& text) {
    if (text.size() <= kMaxShownErrorLength) return text;
    qsizetype cut = kMaxShownErrorLength;
    if (text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut) + QChar(0x2026);
}

nlohmann::ordered_json ApiResponseError::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["code"] = code;
    json["title"] = title.toStdString();
    json["id"] = jsonread::optionalText(id);
    json["detail"] = jsonread::optionalText(detail);
    return json;
}

QString apiResponseInvalidResponseText() {
    return S::current().networkErrorInvalidResponse();
}
