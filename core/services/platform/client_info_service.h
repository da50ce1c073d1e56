// The client's version and fingerprint headers, and the application's
// version information.
#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

struct PackageInfo {
    QString appName;
    QString version;      // "1.1.32"
    QString buildNumber;  // "41"
};

class PackageInfoService {
public:
    virtual ~PackageInfoService() = default;
    // Asked once, then kept.
    virtual QCoro::Task<PackageInfo> packageInfo() = 0;
};

// From the build's version "<version>+<build number>".
class PackageInfoImpl final : public PackageInfoService {
public:
    explicit PackageInfoImpl(QString versionWithBuild = {});
    QCoro::Task<PackageInfo> packageInfo() override;

private:
    QString m_versionWithBuild;
    std::optional<PackageInfo> m_cached;
};

class ClientInfoService {
public:
    virtual ~ClientInfoService() = default;
    // Version and build number joined by "+"; raises while not computed.
    virtual QString versionWithBuild() const = 0;
    // "unknown" on this platform.
    virtual QString fingerprint() const = 0;
};

class ClientInfoImpl final : public ClientInfoService {
public:
    // The awaited registration: computes both values once.
    static QCoro::Task<std::shared_ptr<ClientInfoImpl>> create(std::shared_ptr<PackageInfoService> packageInfo);
    ClientInfoImpl(QString versionWithBuild, QString fingerprint);

    QString versionWithBuild() const override;
    QString fingerprint() const override;

private:
    QString m_versionWithBuild;
    QString m_fingerprint;
};
