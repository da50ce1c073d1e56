/*
 * Shares the user's invitation as a link or as a QR picture. Both ways get the link from
 * `referralLink` and stop quietly without one; the QR way then encodes it and writes the file
 * before sharing. The link generator, clock, folder, PNG encoder, tracking and share plugin come
 * in through the Hooks, and a missing plugin skips only the share call itself.
 */
#include "features/referral/presentation/referral_share.h"

#include "features/profile/domain/entities/app_user.h"
#include "core/services/platform/apps_flyer_service.h"
#include "core/startup/host_plugins.h"
#include "features/referral/presentation/referral_qr.h"
#include "l10n/s.h"

#include <QDateTime>
#include <QDir>
#include <QMetaObject>
#include <QUrl>

ReferralShare::ReferralShare(std::shared_ptr<AppUser> appUser, Hooks hooks)
    : m_appUser(std::move(appUser)), m_hooks(std::move(hooks)) {}

// The lambdas call the service without a null check, so it must exist; each holds a shared_ptr
// that keeps it alive as long as the hooks. `encodePng` isn't set here, and `shareQr` uses
// pngBytes when it is unset.
ReferralShare::Hooks ReferralShare::hooksFrom(std::shared_ptr<AppsFlyerService> appsFlyerService) {
    Hooks hooks;
    // Plain lambdas: the service's own coroutines hold what they need.
    hooks.generateReferralLink = [appsFlyerService] { return appsFlyerService->generateReferralLink(); };
    hooks.trackInviteSent = [appsFlyerService](QString method) {
        return appsFlyerService->trackInviteSent(std::move(method));
    };
    hooks.temporaryFolder = [] { return QDir::tempPath(); };
    hooks.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    hooks.sharePlugin = hostplugins::find(QString::fromLatin1(hostplugins::share));
    return hooks;
}

QCoro::Task<std::optional<QString>> ReferralShare::referralLink() {
    auto appUser = m_appUser;
    auto generate = m_hooks.generateReferralLink;
    // A link needs a user whose profile has an id; otherwise the generator isn't called.
    if (!appUser || !appUser->profile || appUser->profile->userId.isEmpty() || !generate) co_return std::nullopt;
    const QString link = co_await generate();
    if (link.isEmpty()) co_return std::nullopt;
    co_return link;
}

QCoro::Task<void> ReferralShare::shareLink() {
    // Copied before the first co_await, so that after resuming nothing is read from this object.
    const Hooks hooks = m_hooks;
    const std::optional<QString> link = co_await referralLink();
    if (!link) co_return;
    if (hooks.sharePlugin) {
        QString outcome;
        // The method is looked up by name at run time, and the argument types must match the
        // plugin's, which the compiler can't check. The direct connection runs it within this
        // call, which a return argument needs.
        QMetaObject::invokeMethod(hooks.sharePlugin.data(), "shareUri", Qt::DirectConnection,
                                  Q_RETURN_ARG(QString, outcome), Q_ARG(QString, QUrl(*link).toString()),
                                  Q_ARG(QString, S::current().referralShareSubject()),
                                  Q_ARG(QString, S::current().referralShareInvitationTitle()));
    }
    if (hooks.trackInviteSent) co_await hooks.trackInviteSent(QStringLiteral("link"));
}

QCoro::Task<void> ReferralShare::shareQr() {
    const Hooks hooks = m_hooks;
    const std::optional<QString> link = co_await referralLink();
    if (!link) co_return;
    // A link too long for a symbol raises here and goes to the error zone.
    const QrSymbol symbol = QrSymbol::encode(*link);
    // Without a folder hook the empty name makes `writeFile` refuse, so nothing is shared or
    // tracked; without a clock hook the system clock is used.
    const QString folder = hooks.temporaryFolder ? hooks.temporaryFolder() : QString();
    const qint64 now = hooks.now ? hooks.now() : QDateTime::currentMSecsSinceEpoch();
    const std::optional<QString> path =
        referralqr::writeFile(symbol, folder, now, hooks.encodePng ? hooks.encodePng : referralqr::pngBytes);
    if (!path) co_return;
    if (hooks.sharePlugin) {
        QString outcome;
        QMetaObject::invokeMethod(hooks.sharePlugin.data(), "shareFiles", Qt::DirectConnection,
                                  Q_RETURN_ARG(QString, outcome), Q_ARG(QStringList, QStringList{*path}),
                                  Q_ARG(QString, S::current().referralShareSubject()));
    }
    if (hooks.trackInviteSent) co_await hooks.trackInviteSent(QStringLiteral("qr"));
}
