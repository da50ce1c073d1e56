/*
 * Runs each keychain operation as a QtKeychain job and reports the outcome through finished().
 * Every operation takes a fresh request id, sets up its job, connects the result and only then
 * starts it, so callers can match answers of overlapping requests by id.
 */
#include "host/plugins/secure_storage_plugin.h"

#include <qt6keychain/keychain.h>

namespace host {

namespace {

// The job is a child of the owner and also deletes itself once finished, so callers must not
// delete it. With the insecure fallback off, a missing keychain gives an error instead of storage
// in plain text.
template <typename Job>
Job* makeJob(QObject* owner, const QString& key) {
    auto* job = new Job(QString::fromLatin1(SecureStoragePlugin::kService), owner);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

}  // namespace

SecureStoragePlugin::SecureStoragePlugin(QObject* parent) : QObject(parent) {}

int SecureStoragePlugin::read(const QString& key) {
    const int request = nextRequest();
    auto* job = makeJob<QKeychain::ReadPasswordJob>(this, key);
    connect(job, &QKeychain::Job::finished, this, [this, request, job] {
        switch (job->error()) {
        case QKeychain::NoError: emit finished(request, true, true, job->textData(), {}); break;
        // A missing key is a successful read with found false, which sets it apart from a stored
        // empty value, where found is true.
        case QKeychain::EntryNotFound: emit finished(request, true, false, {}, {}); break;
        default: emit finished(request, false, false, {}, job->errorString()); break;
        }
    });
    job->start();
    return request;
}

int SecureStoragePlugin::write(const QString& key, const QString& value) {
    const int request = nextRequest();
    auto* job = makeJob<QKeychain::WritePasswordJob>(this, key);
    job->setTextData(value);
    connect(job, &QKeychain::Job::finished, this, [this, request, job] {
        const bool ok = job->error() == QKeychain::NoError;
        emit finished(request, ok, false, {}, ok ? QString() : job->errorString());
    });
    job->start();
    return request;
}

int SecureStoragePlugin::remove(const QString& key) {
    const int request = nextRequest();
    auto* job = makeJob<QKeychain::DeletePasswordJob>(this, key);
    connect(job, &QKeychain::Job::finished, this, [this, request, job] {
        const bool ok = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
        emit finished(request, ok, false, {}, ok ? QString() : job->errorString());
    });
    job->start();
    return request;
}

}  // namespace host
