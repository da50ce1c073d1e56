// The start-up's own timeline, for measuring where the time to the first
// frame goes: one debug line per step in the logging category
// "norvane.startup", off unless switched on
// (QT_LOGGING_RULES="norvane.startup.debug=true"). The start-up benchmark
// reads the lines with Qt's "%{time boot}" time stamp.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStartup)

namespace startuptrace {

// "step <name>" in the category; costs a flag test while it is off.
void mark(const char* step);

}  // namespace startuptrace
