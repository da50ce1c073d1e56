/*
 * Writes start-up steps as debug lines, below the category's default QtInfoMsg threshold.
 */
#include "core/startup/startup_trace.h"

Q_LOGGING_CATEGORY(lcStartup, "norvane.startup", QtInfoMsg)

namespace startuptrace {

void mark(const char* step) {
    qCDebug(lcStartup, "step %s", step);
}

}  // namespace startuptrace
