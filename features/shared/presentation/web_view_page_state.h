// The state of the web page route ("webview"): this platform has no embedded
// browser, so the page hands its address to the system browser once, when
// the address is known, and says so when nothing opened it (no browser, or
// an address that is not a web address); the page then shows
// `S.webViewNoBrowser` above the address, which stays selectable.
//
//   WebViewPageState { id: state; url: page.pageUrl }   // opens when set
//   StyledText { visible: state.browserFailed; text: S.webViewNoBrowser }
#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <functional>

class WebViewPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(bool handedOver READ handedOver NOTIFY stateChanged)
    Q_PROPERTY(bool browserFailed READ browserFailed NOTIFY stateChanged)

public:
    // Opens an address and tells whether something opened it.
    using Opener = std::function<bool(const QString& url)>;

    // Through ExternalLinks (the host's URL plug-in, else the desktop
    // services).
    explicit WebViewPageState(QObject* parent = nullptr);
    WebViewPageState(Opener opener, QObject* parent = nullptr);

    QString url() const { return m_url; }
    // The first non-empty address is handed over at once; the page's address
    // does not change afterwards (a later one is ignored).
    void setUrl(const QString& url);

    bool handedOver() const { return m_handedOver; }
    bool browserFailed() const { return m_browserFailed; }

    // Hands the address over again (a tap on it); false when nothing opened it.
    Q_INVOKABLE bool open();

signals:
    void urlChanged();
    void stateChanged();

private:
    Opener m_opener;
    QString m_url;
    bool m_handedOver = false;
    bool m_browserFailed = false;
};
