/*
 * Starts and kills run at once on the owner's thread or are posted to it, so the timer map changes
 * on that thread alone. Each started id keeps one entry, which is not erased by a kill, so its
 * period and tick count can still be read. A tick is matched by Qt's timer id and reported under
 * ours.
 */
#include "WindowTimers.h"

#include <PostedMessage.h>

#include <QThread>
#include <QTimerEvent>

#include <utility>

WindowTimers::WindowTimers(QObject* owner, Handler onTimer) : QObject(owner), m_onTimer(std::move(onTimer)) {}

void WindowTimers::SetTimer(int id, int milliseconds) {
    OnOwnerThread([this, id, milliseconds] { Start(id, milliseconds); });
}

void WindowTimers::KillTimer(int id) {
    OnOwnerThread([this, id] { Stop(id); });
}

bool WindowTimers::IsActive(int id) const {
    const auto found = m_timers.find(id);
    return found != m_timers.end() && found->second.timer.isActive();
}

int WindowTimers::Interval(int id) const {
    const auto found = m_timers.find(id);
    return found == m_timers.end() ? 0 : found->second.milliseconds;
}

int WindowTimers::Ticks(int id) const {
    const auto found = m_timers.find(id);
    return found == m_timers.end() ? 0 : found->second.ticks;
}

template <typename Action>
void WindowTimers::OnOwnerThread(Action action) {
    if (QThread::currentThread() == thread())
        action();
    else
        PostCall(this, std::move(action));
}

void WindowTimers::Start(int id, int milliseconds) {
    // The first start creates the entry; a later one reuses it, so ticks keep adding up.
    Timer& started = m_timers[id];
    started.milliseconds = milliseconds;
    started.timer.start(milliseconds, Qt::PreciseTimer, this);
}

void WindowTimers::Stop(int id) {
    const auto found = m_timers.find(id);
    // Killing an id that was never started adds no entry.
    if (found != m_timers.end()) found->second.timer.stop();
}

void WindowTimers::timerEvent(QTimerEvent* event) {
    for (auto& [id, entry] : m_timers) {
        if (entry.timer.timerId() == event->timerId()) {
            // Counted before the call, so the handler already sees this tick in Ticks.
            ++entry.ticks;
            // The handler may start or kill timers, so the map is not
            // walked any further.
            m_onTimer(id);
            return;
        }
    }
    QObject::timerEvent(event);
}
