/*
 * Checks the body, then "data", then "errors", and returns at the first sign of acceptance, so
 * errors that accompany data are ignored.
 */
#include "core/services/http/envelope_refusal.h"

#include "core/services/http/api_response.h"

void throwIfEnvelopeRefuses(const HttpResponse& response) {
    const nlohmann::ordered_json* json = response.json();
    if (!json || !json->is_object()) return;
    auto data = json->find("data");
    if (data != json->end() && !data->is_null()) return;
    auto errors = json->find("errors");
    if (errors == json->end() || errors->is_null()) return;
    if (!errors->is_array()) throw JsonTypeError(QStringLiteral("\"errors\" must be a list"));
    if (errors->empty()) return;
    // Later entries are not read, so a malformed one there raises nothing.
    const ApiResponseError first = ApiResponseError::fromJson(errors->front());
    throw ApiException(first.code, first.message());
}
