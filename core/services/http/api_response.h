// The backend's answer envelope {"data": ..., "errors": [...], "meta": ...}.
#pragma once

#include "core/errors/exceptions.h"
#include "core/services/http/json_read.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct ApiResponseError {
    int code = 0;
    QString title;
    std::optional<QString> id;
    std::optional<QString> detail;

    // "code" any JSON number (truncated) within the range of int, "title"
    // text (required), "id" and "detail" optional texts; a "title" or
    // "detail" with a NUL character does not read (JsonTypeError).
    static ApiResponseError fromJson(const nlohmann::ordered_json& json);
    // The four keys in the order code, title, id, detail; absent values null.
    nlohmann::ordered_json toJson() const;
    // "detail", or "title" when there is no detail, cut by shownErrorText.
    QString message() const;

    bool operator==(const ApiResponseError&) const = default;
};

// An error text from an answer as it may be shown to the user: texts
// longer than kMaxShownErrorLength are cut there and end with an ellipsis.
inline constexpr qsizetype kMaxShownErrorLength = 300;
QString shownErrorText(const QString& text);

// The text of S.networkErrorInvalidResponse (kept out of this header).
QString apiResponseInvalidResponseText();

template <typename T>
class ApiResponse {
public:
    using Reader = std::function<T(const nlohmann::ordered_json&)>;

    // "data" through the reader unless absent or null; "errors" a list of
    // error objects (absent or null: empty); "meta" ignored. A field of the
    // wrong type raises JsonTypeError.
    static ApiResponse fromJson(const nlohmann::ordered_json& json, const Reader& reader) {
        jsonread::requireObject(json, "envelope");
        ApiResponse response;
        auto data = json.find("data");
        if (data != json.end() && !data->is_null()) response.m_data = reader(*data);
        auto errors = json.find("errors");
        if (errors != json.end() && !errors->is_null()) {
            if (!errors->is_array()) throw JsonTypeError(QStringLiteral("\"errors\" must be a list"));
            for (const auto& error : *errors) response.m_errors.append(ApiResponseError::fromJson(error));
        }
        return response;
    }

    const std::optional<T>& data() const { return m_data; }
    const QList<ApiResponseError>& errors() const { return m_errors; }

    // The data; otherwise ApiException with the first error's code and
    // message, or UnknownApiException("Incorrect server response") when there
    // is no error either.
    T getData() const {
        if (m_data) return *m_data;
        if (!m_errors.isEmpty()) throw ApiException(m_errors.first().code, m_errors.first().message());
        throw UnknownApiException(apiResponseInvalidResponseText());
    }

private:
    std::optional<T> m_data;
    QList<ApiResponseError> m_errors;
};
