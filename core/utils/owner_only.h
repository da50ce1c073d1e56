// Files of the data folder (preferences, log) are the user's own: on POSIX
// systems their folders are created owner-only (0700) and the files 0600.
// On Windows the per-user folder under LOCALAPPDATA already is.
#pragma once

#include <QString>

class QFileDevice;

namespace owneronly {

// Creates the folder with its parents when missing; every folder it creates
// is usable by its owner only. False when it cannot be created.
bool makeFolder(const QString& path);
// Gives an open or new file the permissions owner read and write only.
void restrict(QFileDevice& file);

}  // namespace owneronly
