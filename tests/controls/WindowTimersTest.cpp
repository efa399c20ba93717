#include <WindowTimers.h>

#include <WaitUntil.h>

#include <QObject>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct Tick {
    int id;
    QThread* thread;
};

class WindowTimersTest : public ::testing::Test {
protected:
    QObject owner;
    std::vector<Tick> ticks;
    WindowTimers timers{&owner, [this](int id) { OnTick(id); }};
    int killOnTick = 0;  // an id the handler kills on its own tick

    void OnTick(int id) {
        ticks.push_back({id, QThread::currentThread()});
        if (id == killOnTick) timers.KillTimer(id);
    }
    int TicksOf(int id) const {
        int count = 0;
        for (const Tick& tick : ticks) count += tick.id == id ? 1 : 0;
        return count;
    }
};

TEST_F(WindowTimersTest, StartedFromAWorkerTicksOnTheOwnersThreadUntilKilled) {
    std::thread([this] { timers.SetTimer(7, 10); }).join();
    ASSERT_TRUE(WaitUntil([&] { return TicksOf(7) >= 3; }, 3000));
    for (const Tick& tick : ticks) EXPECT_EQ(tick.thread, owner.thread());
    std::thread([this] { timers.KillTimer(7); }).join();
    // Posted after the queued kill, so carried out after it.
    bool killCarriedOut = false;
    QMetaObject::invokeMethod(&owner, [&] { killCarriedOut = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitUntil([&] { return killCarriedOut; }, 5000));
    const int before = TicksOf(7);
    // A timer of the same period ticking three times shows that the killed one would have ticked by then.
    timers.SetTimer(8, 10);
    ASSERT_TRUE(WaitUntil([&] { return TicksOf(8) >= 3; }, 5000));
    EXPECT_EQ(TicksOf(7), before);
    EXPECT_FALSE(timers.IsActive(7));
}

TEST_F(WindowTimersTest, ASecondStartOfARunningIdRestartsItWithTheNewPeriod) {
    timers.SetTimer(1, 10);
    timers.SetTimer(1, 5000);
    // Started after it with the first period: by its fifth tick the first period would have passed.
    timers.SetTimer(4, 10);
    ASSERT_TRUE(WaitUntil([&] { return TicksOf(4) >= 5; }, 5000));
    EXPECT_EQ(TicksOf(1), 0);
    EXPECT_TRUE(timers.IsActive(1));
}

TEST_F(WindowTimersTest, AKillInsideTheTickEndsOnlyThatId) {
    killOnTick = 2;
    timers.SetTimer(2, 10);
    timers.SetTimer(3, 10);
    ASSERT_TRUE(WaitUntil([&] { return TicksOf(3) >= 5; }, 3000));
    EXPECT_EQ(TicksOf(2), 1);
    EXPECT_FALSE(timers.IsActive(2));
    EXPECT_TRUE(timers.IsActive(3));
    // The count of each id is the handler's, and a kill keeps it.
    EXPECT_EQ(timers.Ticks(2), 1);
    EXPECT_EQ(timers.Ticks(3), TicksOf(3));
    EXPECT_EQ(timers.Ticks(9), 0);
    timers.SetTimer(2, 10);
    ASSERT_TRUE(WaitUntil([&] { return TicksOf(2) == 2; }, 3000));
    EXPECT_EQ(timers.Ticks(2), 2) << "counted over every start";
}

}  // namespace
