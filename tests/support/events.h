// Test helpers that wait for nothing: instead of sleeping to show that
// nothing happens, deliver what is already on its way and look.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

namespace testsupport {

// Delivers the events posted so far (queued calls, zero-time timers of Qt 6,
// deferred deletes) and those that their handlers post in turn, for a few
// generations. Does not wait for timers with a time or for I/O.
inline void drainPostedEvents(int generations = 8) {
    for (int i = 0; i < generations; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace testsupport
