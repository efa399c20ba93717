/*
 * Runs a progress dialog on the main thread while worker threads report to it, and checks the ways
 * it can end. Reaching the end of the range gives IDOK, while Finish, the cancel button and the
 * close command give IDCANCEL. Workers call Start, then SetRange, then SetPos per item, and ask
 * IsRunning before an item so that they stop soon after a cancel. Several tests run the same
 * dialog again to show that one use leaves nothing behind for the next.
 */
#include <CDlgProgress.h>

#include <AppMessageBox.h>
#include <WaitUntil.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A worker that follows the dialog's convention over a number of items.
class ItemWorker {
public:
    // The thread holds the dialog by reference, so the dialog must be declared before the worker;
    // the destructor then joins the thread while the dialog still exists.
    ItemWorker(CDlgProgress& dlg, int items, std::chrono::microseconds perItem = 0us,
               std::chrono::milliseconds startAfter = 0ms)
        : m_thread([=, &dlg, this] {
              std::this_thread::sleep_for(startAfter);
              dlg.Start(true);
              dlg.SetRange(0, items);
              dlg.SetTitleText(QString::fromUtf8("导出发票"));
              for (int i = 0; i < items; ++i) {
                  // Leaving here keeps m_nDone below the item count and m_end at its default
                  // value.
                  if (!dlg.IsRunning()) return;
                  if (perItem.count() > 0) std::this_thread::sleep_for(perItem);
                  dlg.SetPos(i + 1);
                  dlg.SetDetailText(QStringLiteral("%1/%2").arg(i + 1).arg(items));
                  m_nDone = i + 1;
              }
              m_end = Clock::now();
          }) {}
    ~ItemWorker() { Join(); }
    void Join() {
        // The check allows repeated calls: a test may join explicitly and the destructor joins
        // again.
        if (m_thread.joinable()) m_thread.join();
    }
    int Done() const { return m_nDone; }
    Clock::time_point End() {
        // m_end is a plain member, so it may only be read after the join has ended the thread that
        // writes it.
        Join();
        return m_end;
    }

private:
    std::atomic<int> m_nDone{0};
    Clock::time_point m_end{};
    // Declared last so that the counter and the end time are initialised before the thread that
    // writes them starts.
    std::thread m_thread;
};

qint64 MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

QProgressBar* Bar(CDlgProgress& dlg) { return dlg.findChild<QProgressBar*>(QStringLiteral("1547")); }
QPushButton* CancelButton(CDlgProgress& dlg) { return dlg.findChild<QPushButton*>(QStringLiteral("1561")); }
QString Title(CDlgProgress& dlg) { return dlg.findChild<QLabel*>(QStringLiteral("1548"))->text(); }

// What the controls show right after the dialog comes up: the values the
// previous use left behind.
struct Shown {
    int minimum, maximum, value;
    QString title;
    bool operator==(const Shown&) const = default;
};

Shown ShownAtStart(CDlgProgress& dlg) {
    Shown shown{};
    // The controls are read before Finish ends the dialog, which needs no worker here.
    QTimer::singleShot(0, [&] {
        shown = {Bar(dlg)->minimum(), Bar(dlg)->maximum(), Bar(dlg)->value(), Title(dlg)};
        dlg.Finish();
    });
    dlg.exec();
    return shown;
}

}  // namespace

TEST(CDlgProgress, EndsWithOkHalfASecondAfterTheLastItem) {
    for (const int items : {1000, 100000}) {
        CDlgProgress dlg;
        Shown midway{};
        // At 300 microseconds an item, 1000 items take at least 300 ms, so a look after 100 ms
        // falls in the middle. The unpaced run has no such bound, so its snapshot is not checked.
        QTimer::singleShot(100, [&] { midway = {0, Bar(dlg)->maximum(), Bar(dlg)->value(), Title(dlg)}; });
        ItemWorker worker(dlg, items, items == 1000 ? 300us : 0us);
        const int result = dlg.exec();
        const Clock::time_point closed = Clock::now();

        EXPECT_EQ(result, IDOK) << items;
        EXPECT_EQ(worker.Done(), items);
        const qint64 afterEnd = MsBetween(worker.End(), closed);
        // Measured from the worker's last step to the return of exec, so the time spent on the
        // items does not count.
        EXPECT_GE(afterEnd, 500) << items;
        EXPECT_LE(afterEnd, 1500) << items << ": half a second, not another wait on top";
        if (items == 1000) {
            EXPECT_EQ(midway.maximum, 1000);
            EXPECT_GT(midway.value, 0);
            EXPECT_LT(midway.value, 1000);
            EXPECT_EQ(midway.title, QString::fromUtf8("导出发票"));
        }
        EXPECT_EQ(ShownAtStart(dlg), (Shown{0, 100, 0, QString()})) << "not reset after the end";
    }
}

TEST(CDlgProgress, AFinishBeforeTheDialogShowsEndsItAtOnceAndOnlyThatUse) {
    CDlgProgress dlg;
    // Joining before exec makes sure that Finish has been called before the dialog is shown.
    std::thread([&] {
        dlg.Start(true);
        dlg.SetRange(0, 10);
        dlg.Finish();  // the worker failed before the dialog came up
    }).join();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(dlg.exec(), IDCANCEL);
    EXPECT_LT(clock.elapsed(), 1500) << "at once, without a worker that could end it";
    EXPECT_FALSE(dlg.IsRunning());

    // A full second use must end with IDOK, which proves that the early Finish was used up by the
    // first.
    ItemWorker next(dlg, 50, 100us);
    EXPECT_EQ(dlg.exec(), IDOK);
    EXPECT_EQ(next.Done(), 50);
}

TEST(CDlgProgress, AFinishWhileShownEndsWithCancelAndALateOneIsDropped) {
    CDlgProgress dlg;
    std::thread failing([&] {
        dlg.Start(true);
        dlg.SetRange(0, 10);
        std::this_thread::sleep_for(150ms);
        dlg.Finish();
    });
    EXPECT_EQ(dlg.exec(), IDCANCEL);
    failing.join();

    dlg.Finish();  // arrives after that use ended
    // The next worker starts late, so the dialog comes up before its Start.
    ItemWorker next(dlg, 20, 100us, 200ms);
    EXPECT_EQ(dlg.exec(), IDOK);
    EXPECT_EQ(next.Done(), 20);
}

TEST(CDlgProgress, CancelStopsTheWorkerAndEscOrEnterDoNothing) {
    CDlgProgress dlg;
    bool openAfterKeys = false;
    bool runningAfterCancel = true;
    QTimer::singleShot(150, [&] {
        QPushButton* cancel = CancelButton(dlg);
        ASSERT_TRUE(cancel->isVisible());
        // The keys go to the dialog and to the button itself, since a button can react to them on
        // its own: two targets with three keys make six presses.
        for (QWidget* target : {static_cast<QWidget*>(&dlg), static_cast<QWidget*>(cancel)})
            for (const auto key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(target, key);
        // Delivers events the keys may have posted, so a delayed close would show up in the check
        // below.
        QCoreApplication::sendPostedEvents();
        openAfterKeys = dlg.isVisible() && dlg.IsRunning();
        QTest::mouseClick(cancel, Qt::LeftButton);
        runningAfterCancel = dlg.IsRunning();
    });
    // 5000 items of at least 1 ms last five seconds or more, so the cancel after 150 ms lands well
    // before the end.
    ItemWorker worker(dlg, 5000, 1ms);
    EXPECT_EQ(dlg.exec(), IDCANCEL);
    EXPECT_TRUE(openAfterKeys);
    EXPECT_FALSE(runningAfterCancel);
    // The count is final only after the join, as the worker may still be finishing an item.
    worker.Join();
    EXPECT_LT(worker.Done(), 5000);
    EXPECT_EQ(ShownAtStart(dlg), (Shown{0, 100, 0, QString()})) << "not reset after cancel";
}

TEST(CDlgProgress, TheWindowsCloseCommandStopsTheWorker) {
    CDlgProgress dlg;
    QTimer::singleShot(150, [&] { dlg.close(); });
    ItemWorker worker(dlg, 5000, 1ms);
    EXPECT_EQ(dlg.exec(), IDCANCEL);
    EXPECT_FALSE(dlg.IsRunning());
    worker.Join();
    EXPECT_LT(worker.Done(), 5000);
}
