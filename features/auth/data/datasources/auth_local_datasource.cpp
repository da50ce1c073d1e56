/*
 * Reads and writes the sign-in facts through two asynchronous stores. Tokens are checked on the
 * way in and again on the way out, and both saving and deleting advance the generation count
 * before they touch the store. The coroutines copy their store pointer first, so a pending
 * operation does not need this object to reach the store.
 */
#include "features/auth/data/datasources/auth_local_datasource.h"

#include "core/errors/exceptions.h"

#include <QPointer>

AuthLocalDatasourceImpl::AuthLocalDatasourceImpl(std::shared_ptr<SecureStore> secureStore)
    : m_secureStore(std::move(secureStore)) {}

QCoro::Task<TokenModel> AuthLocalDatasourceImpl::getTokenModel() {
    auto store = m_secureStore;
    const std::optional<QString> text = co_await store->read(QString::fromLatin1(kTokenModelKey));
    if (!text) throw EmptySecureStorageValue();
    const std::string utf8 = text->toStdString();
    // Malformed JSON throws here, so the caller gets an exception and not an empty model.
    TokenModel model = TokenModel::fromJsonModel(nlohmann::ordered_json::parse(utf8));
    // Stored by an older version, say: such tokens are never sent.
    if (!model.hasHeaderSafeTokens()) throw JsonTypeError(QStringLiteral("The stored tokens are not visible ASCII"));
    co_return model;
}

QCoro::Task<void> AuthLocalDatasourceImpl::saveTokenModel(TokenModel model) {
    if (!model.hasHeaderSafeTokens()) {
        throw SecureStorageException(QStringLiteral("Tokens that are not visible ASCII are not stored"));
    }
    auto store = m_secureStore;
    QPointer<AuthLocalDatasourceImpl> self(this);
    // Counted before the first suspension, so a refresh already under way sees the change even
    // while the write is pending.
    beginTokenChange();
    co_await store->write(QString::fromLatin1(kTokenModelKey), model.toJsonText());
    // A failed write throws above and sends no signal. The guarded pointer covers this object
    // being destroyed during the write.
    if (self) emit self->tokenModelSaved();
}

QCoro::Task<void> AuthLocalDatasourceImpl::deleteTokenModel() {
    auto store = m_secureStore;
    beginTokenChange();
    co_await store->remove(QString::fromLatin1(kTokenModelKey));
}

CheckUserAuthLocalDatasourceImpl::CheckUserAuthLocalDatasourceImpl(std::shared_ptr<SharedPreferencesAsync> preferences)
    : m_preferences(std::move(preferences)) {}

QCoro::Task<bool> CheckUserAuthLocalDatasourceImpl::check() {
    auto prefs = m_preferences;
    const std::optional<bool> value = co_await prefs->getBool(QString::fromLatin1(kUserWasAuthorizedKey));
    co_return value.value_or(false);
}

QCoro::Task<void> CheckUserAuthLocalDatasourceImpl::userWasAuthorized() {
    auto prefs = m_preferences;
    co_await prefs->setBool(QString::fromLatin1(kUserWasAuthorizedKey), true);
}
