#include "core/utils/owner_only.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QStringList>

namespace owneronly {

bool makeFolder(const QString& path) {
    // The folders this call creates (the missing ancestors too) become
    // owner-only; folders that exist already are left as they are.
    QStringList created;
    for (QString folder = QDir(path).absolutePath(); !QFileInfo::exists(folder);) {
        created << folder;
        const QString parent = QFileInfo(folder).path();
        if (parent == folder) break;
        folder = parent;
    }
    if (!QDir().mkpath(path)) return false;
#ifndef Q_OS_WIN
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    for (const QString& folder : created) QFile::setPermissions(folder, ownerOnly);
#endif
    return true;
}

void restrict(QFileDevice& file) {
#ifndef Q_OS_WIN
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#else
    Q_UNUSED(file);
#endif
}

}  // namespace owneronly
