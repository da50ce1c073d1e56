#include "core/services/http/api_response.h"

#include "l10n/s.h"

ApiResponseError ApiResponseError::fromJson(const nlohmann::ordered_json& json) {
    jsonread::requireObject(json, "error");
    ApiResponseError error;
    error.code = static_cast<int>(jsonread::requireInt(json, "code"));
    error.title = jsonread::requireString(json, "title");
    error.id = jsonread::optionalString(json, "id");
    error.detail = jsonread::optionalString(json, "detail");
    return error;
}

QString ApiResponseError::message() const { return shownErrorText(detail.value_or(title)); }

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

QString apiResponseInvalidResponseText() { return S::current().networkErrorInvalidResponse(); }
