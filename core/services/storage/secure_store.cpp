#include "core/services/storage/secure_store.h"

#include "core/errors/exceptions.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

namespace {

struct JobDeleter {
    void operator()(QKeychain::Job* job) const { job->deleteLater(); }
};

template <typename JobT>
std::unique_ptr<JobT, JobDeleter> makeJob(const QString& service, const QString& key) {
    std::unique_ptr<JobT, JobDeleter> job(new JobT(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

QCoro::Task<void> run(QKeychain::Job* job) {
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
}

[[noreturn]] void fail(const char* operation, const QKeychain::Job& job) {
    throw SecureStorageException(
        QStringLiteral("Secure storage %1 failed: %2").arg(QLatin1String(operation), job.errorString()));
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound) co_return std::nullopt;
    if (job->error() != QKeychain::NoError) fail("read", *job);
    co_return job->textData();
}

QCoro::Task<void> KeychainSecureStore::write(QString key, QString value) {
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError) fail("write", *job);
}

QCoro::Task<void> KeychainSecureStore::remove(QString key) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) fail("delete", *job);
}

CredentialSecureStore::CredentialSecureStore(std::shared_ptr<credentials::CredentialBackend> backend, QString service)
    : m_backend(std::move(backend)), m_chunks(*m_backend, service.toStdWString()) {}

namespace {

template <typename F>
auto credentialCall(const char* operation, F&& call) {
    try {
        return call();
    } catch (const credentials::CredentialError& e) {
        throw SecureStorageException(
            QStringLiteral("Secure storage %1 failed: %2").arg(QLatin1String(operation), QString::fromUtf8(e.what())));
    }
}

}  // namespace

QCoro::Task<std::optional<QString>> CredentialSecureStore::read(QString key) {
    const std::optional<std::string> value = credentialCall("read", [&] { return m_chunks.read(key.toStdWString()); });
    if (!value) co_return std::nullopt;
    co_return QString::fromStdString(*value);
}

QCoro::Task<void> CredentialSecureStore::write(QString key, QString value) {
    const QByteArray utf8 = value.toUtf8();
    credentialCall("write", [&] { m_chunks.write(key.toStdWString(), std::string_view(utf8.constData(), utf8.size())); });
    co_return;
}

QCoro::Task<void> CredentialSecureStore::remove(QString key) {
    credentialCall("delete", [&] { m_chunks.remove(key.toStdWString()); });
    co_return;
}

std::shared_ptr<SecureStore> makePlatformSecureStore() {
#ifdef Q_OS_WIN
    return std::make_shared<CredentialSecureStore>(std::make_shared<credentials::WindowsCredentialBackend>());
#else
    return std::make_shared<KeychainSecureStore>();
#endif
}

void InMemorySecureStore::failIfAsked() const {
    if (m_failing) throw SecureStorageException(QStringLiteral("Secure storage is unavailable"));
}

QCoro::Task<std::optional<QString>> InMemorySecureStore::read(QString key) {
    failIfAsked();
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) co_return std::nullopt;
    co_return *it;
}

QCoro::Task<void> InMemorySecureStore::write(QString key, QString value) {
    failIfAsked();
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> InMemorySecureStore::remove(QString key) {
    failIfAsked();
    if (m_failingRemovals) throw SecureStorageException(QStringLiteral("Secure storage cannot delete"));
    m_values.remove(key);
    co_return;
}
