/*
 * Joins a base address and a page path; trailing slashes of the base are dropped first, so
 * "base//" and "legal/tos" give "base/legal/tos".
 */
#include "features/shared/presentation/legal_pages.h"

#include "build_settings.h"

namespace legalpages {

QString url(const QString& base, const QString& path) {
    QString head = base;
    while (head.endsWith(QLatin1Char('/'))) head.chop(1);
    return path.startsWith(QLatin1Char('/')) ? head + path : head + QLatin1Char('/') + path;
}

QString url(const QString& path) {
    return url(QString::fromUtf8(buildsettings::kLegalBaseUrl), path);
}

}  // namespace legalpages
