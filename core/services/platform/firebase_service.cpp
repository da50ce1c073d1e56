/*
 * Settles once whether a cloud application exists and repeats that answer afterwards. The default
 * resolver raises, which firebaseApp turns into "none".
 */
#include "core/services/platform/firebase_service.h"

#include <QDebug>

FirebaseOptions defaultFirebaseOptionsForCurrentPlatform() {
    throw UnsupportedPlatformError("DefaultFirebaseOptions are not supported for this platform.");
}

FirebaseServiceImpl::FirebaseServiceImpl(OptionsResolver resolveOptions)
    : m_resolveOptions(std::move(resolveOptions)) {}

QCoro::Task<std::optional<FirebaseApp>> FirebaseServiceImpl::firebaseApp() {
    if (!m_resolved) {
        // Set before the resolver runs, so a failure also counts as settled and is not tried
        // again. An empty resolver likewise leaves no application.
        m_resolved = true;
        try {
            if (m_resolveOptions) m_app = FirebaseApp{QStringLiteral("[DEFAULT]"), m_resolveOptions()};
        } catch (const std::exception& e) {
            qDebug().noquote()
                << QStringLiteral("FirebaseService: no cloud application (%1)").arg(QString::fromUtf8(e.what()));
            m_app.reset();
        } catch (...) {
            m_app.reset();
        }
    }
    // A copy: QCoro moves an lvalue handed to co_return, which would empty
    // the kept answer.
    co_return std::optional<FirebaseApp>(m_app);
}
