/*
 * Checks a modal wait dialog that shares two flags with a worker thread. The owner sets waiting
 * and busy before the worker starts and before exec. The worker clears busy when done, which ends
 * the dialog with IDOK; Esc or closing the window ends it with IDCANCEL and clears waiting, which
 * tells the worker to give up. The last test checks the animated picture without a worker.
 */
#include <CDlgWaitingImg.h>

#include <AppMessageBox.h>
#include <WaitUntil.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A worker as the owners write it: it returns at once when nobody waits,
// stops early when the wait is abandoned, and clears busy on its way out.
class Worker {
public:
    Worker(CDlgWaitingImg& dlg, std::chrono::milliseconds work)
        : m_thread([&dlg, work, this] {
              // This exit does not touch busy, so a worker started before SetWaiting(1) would do
              // no work and signal nothing.
              if (!dlg.IsWaiting()) return;
              const auto end = std::chrono::steady_clock::now() + work;
              while (std::chrono::steady_clock::now() < end) {
                  if (!dlg.IsWaiting()) {
                      m_bAbandoned = true;
                      break;
                  }
                  std::this_thread::sleep_for(2ms);
              }
              // Reached both after the full work time and after an abandoned wait.
              dlg.SetBusy(0);
          }) {}
    ~Worker() { m_thread.join(); }
    bool Abandoned() const { return m_bAbandoned; }

private:
    std::atomic<bool> m_bAbandoned{false};
    // Declared after the flag, so the flag is initialised before the thread can write it.
    std::thread m_thread;
};

// Acts on the dialog after the given time, from inside its modal loop.
void After(int ms, const std::function<void()>& act) { QTimer::singleShot(ms, act); }

// Returns the milliseconds from the end of the stop action to the return of exec. The worker is
// set to five seconds, so a dialog that waited for it would show clearly in that figure.
qint64 ExpectCancelledAtOnce(CDlgWaitingImg& dlg, const std::function<void()>& stop) {
    dlg.SetWaiting(1);
    dlg.SetBusy(1);
    QElapsedTimer sinceStop;
    Worker worker(dlg, 5s);
    After(200, [&] {
        stop();
        sinceStop.start();
    });
    EXPECT_EQ(dlg.exec(), IDCANCEL);
    const qint64 elapsed = sinceStop.elapsed();
    EXPECT_EQ(dlg.IsWaiting(), 0);
    // The worker looks at the flag about every 2 ms, so one second is ample for it to notice.
    EXPECT_TRUE(WaitUntil([&] { return worker.Abandoned(); }, 1000));
    return elapsed;
}

}  // namespace

TEST(CDlgWaitingImg, EndsWithOkSoonAfterTheWorkerClearsBusy) {
    CDlgWaitingImg dlg;
    dlg.SetWaiting(1);
    dlg.SetBusy(1);
    QElapsedTimer clock;
    clock.start();
    int result = 0;
    {
        // The inner scope joins the worker before the checks, and the dialog outlives it.
        Worker worker(dlg, 300ms);
        result = dlg.exec();
    }
    EXPECT_EQ(result, IDOK);
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_LT(clock.elapsed(), 2000) << "ends with the worker, not long after";
    EXPECT_EQ(dlg.IsWaiting(), 0);
}

TEST(CDlgWaitingImg, EscEndsTheWaitAtOnceAndEnterDoesNothing) {
    CDlgWaitingImg dlg;
    bool openAfterEnter = false;
    const qint64 elapsed = ExpectCancelledAtOnce(dlg, [&] {
        QTest::keyClick(&dlg, Qt::Key_Return);
        QTest::keyClick(&dlg, Qt::Key_Enter);
        // Handles anything the two Enter keys posted, so openAfterEnter would also catch a delayed
        // close.
        QCoreApplication::sendPostedEvents();
        openAfterEnter = dlg.isVisible();
        QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    EXPECT_TRUE(openAfterEnter);
    EXPECT_LT(elapsed, 1500) << "at once, not after the worker's five seconds";
}

TEST(CDlgWaitingImg, TheWindowsCloseCommandAlsoReleasesTheWorker) {
    CDlgWaitingImg dlg;
    ExpectCancelledAtOnce(dlg, [&] { dlg.close(); });
}

// The spinner is read from Images/ beside the program and plays on a window
// whose white is transparent.
TEST(CDlgWaitingImg, PlaysTheSpinnerOnATransparentWindow) {
    CDlgWaitingImg dlg;
    dlg.SetWaiting(1);
    dlg.SetBusy(1);
    QImage first, later;
    After(150, [&] { first = dlg.grab().toImage(); });
    // Taken 300 ms after the first picture so that the animation has moved on. Clearing busy then
    // ends the dialog, as no worker does it here.
    After(450, [&] {
        later = dlg.grab().toImage();
        dlg.SetBusy(0);
    });
    ASSERT_EQ(dlg.exec(), IDOK);
    ASSERT_EQ(first.size(), QSize(108, 114));
    int transparent = 0, blue = 0;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            const QColor pixel = first.pixelColor(x, y);
            if (pixel.alpha() == 0) ++transparent;
            else if (pixel.blue() > pixel.red() + 60) ++blue;
        }
    }
    EXPECT_EQ(first.pixelColor(0, 0).alpha(), 0);
    // The window has 108 * 114 = 12312 pixels, so more than 6156 must be fully transparent.
    EXPECT_GT(transparent, first.width() * first.height() / 2);
    EXPECT_GT(blue, 200);
    EXPECT_NE(first, later) << "the picture does not move";
}
