/*
 * Converts the token set between its fields and a JSON object under one set of keys, so what
 * toJson writes, fromJsonModel can read back, and checks tokens before header use.
 */
#include "features/auth/domain/entities/token_model.h"

#include "core/services/http/json_read.h"

TokenModel TokenModel::fromJsonModel(const nlohmann::ordered_json& json) {
    jsonread::requireObject(json, "TokenModel");
    TokenModel model;
    model.requireChallenge = jsonread::optionalBool(json, "require_challenge").value_or(false);
    model.accessToken = jsonread::requireString(json, "access_token");
    model.refreshToken = jsonread::requireString(json, "refresh_token");
    model.tokenType = jsonread::optionalString(json, "token_type");
    return model;
}

nlohmann::ordered_json TokenModel::toJson() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["require_challenge"] = requireChallenge;
    json["access_token"] = accessToken.toStdString();
    json["refresh_token"] = refreshToken.toStdString();
    if (tokenType) json["token_type"] = tokenType->toStdString();
    return json;
}

QString TokenModel::toJsonText() const {
    return QString::fromStdString(toJson().dump());
}

bool TokenModel::isHeaderSafe(const QString& token) {
    for (const QChar c : token) {
        // The accepted range runs from '!' (0x21) to '~' (0x7E), so a space (0x20), DEL (0x7F) and
        // every non-ASCII character are refused. An empty token passes, as the loop has nothing to
        // reject.
        if (c.unicode() < 0x21 || c.unicode() > 0x7E) return false;
    }
    return true;
}

bool TokenModel::hasHeaderSafeTokens() const {
    return isHeaderSafe(accessToken) && isHeaderSafe(refreshToken);
}
