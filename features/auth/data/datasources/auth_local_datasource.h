// The stored sign-in facts: the tokens in the secure store ("token_model")
// and the once-signed-in flag in the preferences ("user_was_authorized").
#pragma once

#include "core/services/storage/preferences_store.h"
#include "core/services/storage/secure_store.h"
#include "features/auth/domain/entities/token_model.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

class AuthLocalDatasource : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kTokenModelKey = "token_model";

    // Raises EmptySecureStorageValue when nothing is stored; a stored text
    // that is not a token object, or tokens that are not visible ASCII,
    // raise the decoding or type error.
    virtual QCoro::Task<TokenModel> getTokenModel() = 0;
    // Tokens that are not visible ASCII (TokenModel::hasHeaderSafeTokens)
    // are refused with SecureStorageException and nothing is written.
    virtual QCoro::Task<void> saveTokenModel(TokenModel model) = 0;
    virtual QCoro::Task<void> deleteTokenModel() = 0;

    // Counts the saves and deletions of the tokens begun so far. A result
    // worked out from the stored tokens (a refresh) applies only while the
    // count is the one it started with.
    quint64 tokenGeneration() const { return m_tokenGeneration; }

signals:
    // After new tokens have been stored.
    void tokenModelSaved();

protected:
    // Called by a save or deletion before it starts.
    void beginTokenChange() { ++m_tokenGeneration; }

private:
    quint64 m_tokenGeneration = 0;
};

class AuthLocalDatasourceImpl final : public AuthLocalDatasource {
    Q_OBJECT
public:
    explicit AuthLocalDatasourceImpl(std::shared_ptr<SecureStore> secureStore);

    QCoro::Task<TokenModel> getTokenModel() override;
    QCoro::Task<void> saveTokenModel(TokenModel model) override;
    QCoro::Task<void> deleteTokenModel() override;

private:
    std::shared_ptr<SecureStore> m_secureStore;
};

class CheckUserAuthLocalDatasource {
public:
    static constexpr const char* kUserWasAuthorizedKey = "user_was_authorized";
    virtual ~CheckUserAuthLocalDatasource() = default;
    // The flag; false when never set.
    virtual QCoro::Task<bool> check() = 0;
    virtual QCoro::Task<void> userWasAuthorized() = 0;
};

class CheckUserAuthLocalDatasourceImpl final : public CheckUserAuthLocalDatasource {
public:
    explicit CheckUserAuthLocalDatasourceImpl(std::shared_ptr<SharedPreferencesAsync> preferences);
    QCoro::Task<bool> check() override;
    QCoro::Task<void> userWasAuthorized() override;

private:
    std::shared_ptr<SharedPreferencesAsync> m_preferences;
};
