// The cloud application. This platform has no cloud options, so there is
// no cloud application: the answer is none, settled once per process.
#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

struct FirebaseOptions {
    QString apiKey;
    QString appId;
    QString projectId;
};

struct FirebaseApp {
    QString name;
    FirebaseOptions options;
};

// Raised by the options of a platform the cloud service does not support.
class UnsupportedPlatformError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The cloud options of the running platform; raises UnsupportedPlatformError
// on this one.
FirebaseOptions defaultFirebaseOptionsForCurrentPlatform();

class FirebaseService {
public:
    virtual ~FirebaseService() = default;
    // The cloud application or none; never raises.
    virtual QCoro::Task<std::optional<FirebaseApp>> firebaseApp() = 0;
};

class FirebaseServiceImpl final : public FirebaseService {
public:
    using OptionsResolver = std::function<FirebaseOptions()>;

    // The resolver is asked at the first call only.
    explicit FirebaseServiceImpl(OptionsResolver resolveOptions = defaultFirebaseOptionsForCurrentPlatform);

    QCoro::Task<std::optional<FirebaseApp>> firebaseApp() override;

private:
    OptionsResolver m_resolveOptions;
    bool m_resolved = false;
    std::optional<FirebaseApp> m_app;
};
