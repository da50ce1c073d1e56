// Finding and reading the items of a view under test.
#pragma once

#include <QPoint>
#include <QString>

class QQuickItem;

namespace testsupport {

// The first item below `root` (or `root` itself) with that object name, or
// null.
QQuickItem* findItem(QQuickItem* root, const QString& objectName);
// Visible and not fully transparent.
bool visibleOnScreen(QQuickItem* item);
// The item's centre in window coordinates (where a click lands).
QPoint centreOf(QQuickItem* item);

}  // namespace testsupport
