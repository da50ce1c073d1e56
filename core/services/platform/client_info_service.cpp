/*
 * Splits the build's version text into version and build number, then joins them again for the
 * client information. PackageInfoImpl keeps its first answer; ClientInfoImpl::create awaits that
 * answer and fixes both values at construction.
 */
#include "core/services/platform/client_info_service.h"

#include "build_settings.h"
#include "core/errors/exceptions.h"

PackageInfoImpl::PackageInfoImpl(QString versionWithBuild)
    : m_versionWithBuild(versionWithBuild.isEmpty() ? QString::fromUtf8(buildsettings::kVersion)
                                                    : std::move(versionWithBuild)) {}

QCoro::Task<PackageInfo> PackageInfoImpl::packageInfo() {
    if (!m_cached) {
        // The first plus sign divides the text: "1.1.32+41" gives "1.1.32" and "41". Without one,
        // the whole text is the version and the build number is empty.
        const qsizetype plus = m_versionWithBuild.indexOf(QLatin1Char('+'));
        PackageInfo info;
        info.appName = QStringLiteral("Norvane VPN");
        info.version = plus < 0 ? m_versionWithBuild : m_versionWithBuild.left(plus);
        info.buildNumber = plus < 0 ? QString() : m_versionWithBuild.mid(plus + 1);
        m_cached = info;
    }
    // A copy: QCoro moves an lvalue handed to co_return, which would empty
    // the kept answer.
    co_return PackageInfo(*m_cached);
}

// The plus sign is added even when the build number is empty, so an object made here has a
// non-empty version text and versionWithBuild does not raise.
QCoro::Task<std::shared_ptr<ClientInfoImpl>> ClientInfoImpl::create(std::shared_ptr<PackageInfoService> packageInfo) {
    const PackageInfo info = co_await packageInfo->packageInfo();
    co_return std::make_shared<ClientInfoImpl>(info.version + QLatin1Char('+') + info.buildNumber,
                                               QStringLiteral("unknown"));
}

ClientInfoImpl::ClientInfoImpl(QString versionWithBuild, QString fingerprint)
    : m_versionWithBuild(std::move(versionWithBuild)), m_fingerprint(std::move(fingerprint)) {}

QString ClientInfoImpl::versionWithBuild() const {
    if (m_versionWithBuild.isEmpty()) throw BaseAppException(QStringLiteral("The client version is not computed yet"));
    return m_versionWithBuild;
}

QString ClientInfoImpl::fingerprint() const {
    return m_fingerprint;
}
