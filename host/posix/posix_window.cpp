// The window-level host seams on Linux.
#include <QDesktopServices>
#include <QLocalServer>
#include <QLocalSocket>
#include <QUrl>
#include <QWindow>

#include "host/posix/posix_instance.h"
#include "host/window_platform.h"

namespace hostplatform {

namespace {

void bringForward(QWindow* window) {
    if (window->windowStates() & Qt::WindowMinimized) {
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    }
    window->raise();
    window->requestActivate();
}

}  // namespace

void placeMainWindow(QWindow* window, host::PixelRect logical) {
    // Qt scales logical pixels to the screen itself.
    window->setGeometry(logical.x, logical.y, logical.width, logical.height);
}

void applySystemTheme(QWindow* /*window*/) {
    // Linux has no per-user app theme value for the title bar; the window
    // manager draws it.
}

void concealWindow(QWindow* window) {
    window->setOpacity(0.0);
}

void revealWindow(QWindow* window) {
    window->setOpacity(1.0);
    if (!window->isVisible()) {
        window->setVisible(true);
    }
    window->setWindowStates(Qt::WindowNoState);
    window->raise();
    window->requestActivate();
}

void markMainWindow(QWindow* window) {
    const QString path = QString::fromStdString(posixhost::instanceSocketPath());
    auto* marker = new QLocalServer(window);
    marker->setSocketOptions(QLocalServer::UserAccessOption);
    // This process holds the instance lock, so a socket left at the path can
    // only be a leftover of an earlier run.
    QLocalServer::removeServer(path);
    if (!marker->listen(path)) {
        qWarning("norvane: a second start cannot reach this window: %s", qPrintable(marker->errorString()));
        return;
    }
    QObject::connect(marker, &QLocalServer::newConnection, window, [marker, window] {
        while (QLocalSocket* request = marker->nextPendingConnection()) {
            bringForward(window);
            request->disconnectFromServer();
            request->deleteLater();
        }
    });
}

bool openExternalUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

}  // namespace hostplatform
