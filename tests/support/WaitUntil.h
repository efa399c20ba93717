#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// Keeps the event loop running until the condition holds or the time is up;
// the GoogleTest counterpart of QTRY_VERIFY. Returns whether it held.
template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs = 5000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}
