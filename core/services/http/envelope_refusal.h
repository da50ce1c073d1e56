// Calls whose answer is otherwise not read: a success status whose envelope
// carries errors and no data is the backend refusing the request.
#pragma once

#include "core/services/http/http_types.h"

// Raises ApiException with the first error's code and message when the body
// is a JSON object with a non-empty "errors" list and "data" absent or null.
// Any other body (empty, plain text, an envelope with data) is accepted; an
// "errors" value that is not a list of error objects raises JsonTypeError.
void throwIfEnvelopeRefuses(const HttpResponse& response);
