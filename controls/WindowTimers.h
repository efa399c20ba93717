#pragma once

#include <QBasicTimer>
#include <QObject>

#include <functional>
#include <map>

// Timers with fixed ids on one window, as views and workers use them: a start
// of an id that runs restarts it with the new period, a kill stops it, and
// every tick calls the owner's handler with the id on the owner's thread.
// Starting and killing are safe from any thread: from another thread the
// request is queued to the owner's thread and carried out there in order.
class WindowTimers : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(int id)>;

    // The timers live as long as the owner (they are its child).
    WindowTimers(QObject* owner, Handler onTimer);

    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    // Owner's thread only.
    bool IsActive(int id) const;
    // The period of the id's last start; 0 for an id never started.
    int Interval(int id) const;
    // How many ticks of the id have reached the handler, over all its starts.
    int Ticks(int id) const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Start(int id, int milliseconds);
    void Stop(int id);
    template <typename Action>
    void OnOwnerThread(Action action);

    Handler m_onTimer;
    struct Timer {
        QBasicTimer timer;
        int milliseconds = 0;
        int ticks = 0;
    };
    std::map<int, Timer> m_timers;  // by our id
};
