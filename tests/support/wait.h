// Waiting in a test on a condition while the event loop runs. Unlike QTest::qWaitFor, which sleeps
// 10 ms between two looks, this looks again as soon as events have been handled: an exchange in
// virtual time, which takes one turn of the event loop a step, runs at full speed.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace kvtest {

inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000) {
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake; // lets a wait for events that never come look at the condition again
    wake.start(10);
    while (!condition()) {
        if (deadline.hasExpired()) return condition();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace kvtest
