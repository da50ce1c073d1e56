/*
 * Searches the visual tree by object name, depth first, and reads an item's visibility and its
 * centre in scene coordinates.
 */
#include "support/qml_items.h"

#include <QQuickItem>

namespace testsupport {

QQuickItem* findItem(QQuickItem* root, const QString& objectName) {
    if (!root) return nullptr;
    if (root->objectName() == objectName) return root;
    // A match deep in one branch wins over a shallower one in a later branch.
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, objectName)) return found;
    }
    return nullptr;
}

bool visibleOnScreen(QQuickItem* item) {
    return item && item->isVisible() && item->opacity() > 0;
}

QPoint centreOf(QQuickItem* item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

}  // namespace testsupport
