/*
 * Passes one address to the opener and remembers the outcome for the page. A failed attempt also
 * fixes the address, but open() can repeat it.
 */
#include "features/shared/presentation/web_view_page_state.h"

#include "features/shared/presentation/external_links.h"

WebViewPageState::WebViewPageState(QObject* parent)
    : WebViewPageState([](const QString& url) { return ExternalLinks().open(url); }, parent) {}

WebViewPageState::WebViewPageState(Opener opener, QObject* parent) : QObject(parent), m_opener(std::move(opener)) {}

void WebViewPageState::setUrl(const QString& url) {
    if (m_handedOver || url == m_url) return;
    m_url = url;
    emit urlChanged();
    if (!m_url.isEmpty()) open();
}

bool WebViewPageState::open() {
    if (m_url.isEmpty()) return false;
    const bool opened = m_opener && m_opener(m_url);
    // Compared before the fields are overwritten: m_browserFailed == opened means the outcome
    // flipped, such as failed before and opened now.
    const bool changed = !m_handedOver || m_browserFailed == opened;
    m_handedOver = true;
    m_browserFailed = !opened;
    if (changed) emit stateChanged();
    return opened;
}
