#include "core/services/storage/secure_store.h"

#include "core/errors/exceptions.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

#include <memory>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <dlfcn.h>

#include <mutex>
#include <thread>
#include <type_traits>
#endif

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

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
namespace {

// The few GLib and libsecret entry points the preparation uses, resolved
// from libsecret as QtKeychain loads it (at run time, so no header is
// needed); GLib's types stay opaque.
struct SecretFunctions {
    using ReadyCallback = void (*)(void* source, void* result, void* data);
    void* (*contextNew)() = nullptr;
    void (*contextPush)(void*) = nullptr;
    void (*contextPop)(void*) = nullptr;
    int (*contextIteration)(void*, int) = nullptr;
    void (*errorFree)(void*) = nullptr;
    // libsecret 0.19 and later: the shared backend that the password calls
    // (QtKeychain's lookup, store and clear) use.
    void (*backendGet)(int flags, void* cancellable, ReadyCallback callback, void* data) = nullptr;
    void* (*backendGetFinish)(void* result, void** error) = nullptr;
    // Older libsecret: the password calls use the shared service proxy.
    void* (*serviceGetSync)(int flags, void* cancellable, void** error) = nullptr;

    bool resolve(void* library) {
        const auto load = [library](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
            return function != nullptr;
        };
        load(backendGet, "secret_backend_get");
        load(backendGetFinish, "secret_backend_get_finish");
        load(serviceGetSync, "secret_service_get_sync");
        return load(contextNew, "g_main_context_new") && load(contextPush, "g_main_context_push_thread_default") &&
               load(contextPop, "g_main_context_pop_thread_default") &&
               load(contextIteration, "g_main_context_iteration") && load(errorFree, "g_error_free") &&
               ((backendGet && backendGetFinish) || serviceGetSync);
    }
};

// SECRET_BACKEND_OPEN_SESSION and SECRET_SERVICE_OPEN_SESSION: the proxy
// is made with its encrypted session open.
constexpr int kOpenSession = 1 << 1;

struct BackendReady {
    const SecretFunctions* functions;
    bool done = false;
};

void connectSecretService() {
    // The name QtKeychain loads ("secret-1", version 0); the same library
    // object whichever loads it first.
    void* library = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    static SecretFunctions functions;
    if (!functions.resolve(library)) return;
    void* error = nullptr;
    if (!functions.backendGet) {
        // The proxy stays cached by libsecret, with this reference.
        functions.serviceGetSync(kOpenSession, nullptr, &error);
        if (error) functions.errorFree(error);
        return;
    }
    // The asynchronous set-up, run to its end by a main context of this
    // thread; the proxy made here delivers the service's rare signals to
    // that context, which nothing else uses. libsecret caches the finished
    // backend and hands it to the lookups that follow; the reference
    // returned here is kept.
    void* context = functions.contextNew();
    functions.contextPush(context);
    BackendReady ready{&functions};
    functions.backendGet(
        kOpenSession, nullptr,
        [](void*, void* result, void* data) {
            auto* ready = static_cast<BackendReady*>(data);
            void* failure = nullptr;
            ready->functions->backendGetFinish(result, &failure);
            if (failure) ready->functions->errorFree(failure);
            ready->done = true;
        },
        &ready);
    while (!ready.done) functions.contextIteration(context, 1);
    functions.contextPop(context);
}

}  // namespace

void prepareSecureStoreConnection() {
    static std::once_flag once;
    // Detached: the process may end while the service is still being
    // reached; the thread holds nothing of the client's.
    std::call_once(once, [] { std::thread(connectSecretService).detach(); });
}
#else
void prepareSecureStoreConnection() {}
#endif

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
