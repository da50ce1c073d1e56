// The two share actions of the refer-a-friend page: the invitation link, or
// a QR image of it as a PNG file, handed to the host's share plug-in
// ("share_plus"). The link comes from the attribution service; without a
// signed-in profile with a user id, or without a link, nothing is shared.
#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppUser;
class QrSymbol;
class AppsFlyerService;

class ReferralShare {
public:
    struct Hooks {
        std::function<QCoro::Task<QString>()> generateReferralLink;  // AppsFlyerService.generateReferralLink
        std::function<QCoro::Task<void>(QString)> trackInviteSent;   // AppsFlyerService.trackInviteSent
        std::function<QString()> temporaryFolder;
        std::function<qint64()> now;  // milliseconds since the Unix epoch
        // The QR image's PNG (referralqr::pngBytes when not given).
        std::function<QByteArray(const QrSymbol&, int)> encodePng;
        QPointer<QObject> sharePlugin;
    };

    ReferralShare(std::shared_ptr<AppUser> appUser, Hooks hooks);
    // The attribution service's link, the system temporary folder and clock,
    // the host's share plug-in.
    static Hooks hooksFrom(std::shared_ptr<AppsFlyerService> appsFlyerService);

    // The link, or nothing (no profile, an empty user id, an empty link).
    QCoro::Task<std::optional<QString>> referralLink();
    // Shares the link as an address with the subject and the title.
    QCoro::Task<void> shareLink();
    // Shares "qr_code_<ms>.png" of the link from the temporary folder.
    QCoro::Task<void> shareQr();

private:
    std::shared_ptr<AppUser> m_appUser;
    Hooks m_hooks;
};
