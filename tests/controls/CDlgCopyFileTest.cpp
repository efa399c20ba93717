/*
 * Operates the file conflict dialog through its buttons, keys and close command, and checks the
 * result code, the choice and the apply-to-all flag. Because exec blocks, the tests queue their
 * actions on timers beforehand, and these run inside the modal loop. The last test has a worker
 * thread ask through AskUser while the main thread runs a progress dialog, so two modal dialogs
 * are open together.
 */
#include <CDlgCopyFile.h>
#include <CDlgProgress.h>

#include <AppMessageBox.h>
#include <WaitUntil.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

// Gives null when no modal widget is active or when it is of another type, such as the progress
// dialog, so callers can poll with it.
CDlgCopyFile* ShownConflictDialog() { return qobject_cast<CDlgCopyFile*>(QApplication::activeModalWidget()); }

template <typename Widget = QAbstractButton>
Widget* Control(QWidget* dlg, int id) {
    // Controls carry their numeric id as object name, so 1531 is looked up as "1531" with the
    // requested widget type.
    return dlg->findChild<Widget*>(QString::number(id));
}

void Click(QWidget* dlg, int id) { QTest::mouseClick(Control(dlg, id), Qt::LeftButton); }

}  // namespace

TEST(CDlgCopyFile, ReportsTheChoiceAndApplyToAll) {
    struct Case {
        const char* name;
        bool tick;
        std::function<void(CDlgCopyFile*)> act;
        int result, choice;
        bool applyToAll;
    };
    // Both factories return closures that hold their argument by value, so the closures stay valid
    // in the table after the factory call has ended.
    const auto click = [](int id) { return [id](CDlgCopyFile* dlg) { Click(dlg, id); }; };
    const auto key = [](Qt::Key key) { return [key](CDlgCopyFile* dlg) { QTest::keyClick(dlg, key); }; };
    const Case cases[] = {
        {"replace", true, click(1531), IDOK, CDlgCopyFile::Replace, true},
        {"do not copy", false, click(1532), IDOK, CDlgCopyFile::Skip, false},
        {"keep both", true, click(1533), IDOK, CDlgCopyFile::Rename, true},
        {"skip", false, click(1535), IDOK, CDlgCopyFile::Skip, false},
        {"enter presses skip", true, key(Qt::Key_Return), IDOK, CDlgCopyFile::Skip, true},
        {"cancel", true, click(1536), IDCANCEL, -1, false},
        {"esc", true, key(Qt::Key_Escape), IDCANCEL, -1, false},
        {"close", true, [](CDlgCopyFile* dlg) { dlg->close(); }, IDCANCEL, -1, false},
    };
    for (const Case& c : cases) {
        CDlgCopyFile dlg;
        // The cancelling rows expect this -1 back, which shows that cancelling leaves the choice
        // untouched.
        dlg.m_nChoice = -1;
        dlg.m_strFileName = QStringLiteral("发票.pdf");
        // The timer fires once exec runs its loop. Capturing by reference works because the dialog
        // and the case outlive that call.
        QTimer::singleShot(0, [&] {
            // The box is ticked before the dialog is ended. Rows that tick and then cancel still
            // expect false, so the tick only counts together with IDOK.
            if (c.tick) Click(&dlg, 1534);
            c.act(&dlg);
        });
        EXPECT_EQ(dlg.exec(), c.result) << c.name;
        EXPECT_EQ(dlg.m_nChoice, c.choice) << c.name;
        EXPECT_EQ(dlg.m_bApplyToAll, c.applyToAll) << c.name;
    }
}

TEST(CDlgCopyFile, ShowsTheConflictingFileAndTheNewName) {
    CDlgCopyFile dlg;
    dlg.m_strFileName = QStringLiteral("a.pdf");
    dlg.m_strFolder = QStringLiteral("/srv/export/");
    dlg.m_strNewPath = QStringLiteral("/srv/export/a(1).pdf");
    QImage shot;
    QTimer::singleShot(0, [&] {
        // The picture is taken while the dialog is shown, and reject then lets exec return. The
        // geometry read afterwards is that of the same layout.
        shot = dlg.grab().toImage();
        dlg.reject();
    });
    dlg.exec();
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("复制文件"));
    EXPECT_EQ(Control<QLabel>(&dlg, 1529)->text(), QString::fromUtf8("此位置已经包含同名文件"));
    EXPECT_EQ(Control<QCheckBox>(&dlg, 1534)->text(), QString::fromUtf8("为之后所有冲突执行此操作"));
    // The three choice buttons are stacked between the heading and the button row.
    const QRect replace = Control(&dlg, 1531)->geometry();
    const QRect skip = Control(&dlg, 1532)->geometry();
    const QRect rename = Control(&dlg, 1533)->geometry();
    EXPECT_LT(Control<QLabel>(&dlg, 1530)->geometry().bottom(), replace.top());
    EXPECT_LT(replace.bottom(), skip.top());
    EXPECT_LT(skip.bottom(), rename.top());
    EXPECT_LT(rename.bottom(), Control(&dlg, 1535)->geometry().top());
    // Blue title text on each choice button.
    int blue = 0;
    // Only the upper half of the button is scanned, and a pixel counts as blue when blue is above
    // 150 and red below 80. More than 30 such pixels are required, so a few stray ones do not pass
    // for a title.
    for (int y = replace.top(); y < replace.top() + replace.height() / 2; ++y)
        for (int x = replace.left(); x <= replace.right(); ++x)
            if (const QColor c = shot.pixelColor(x, y); c.blue() > 150 && c.red() < 80) ++blue;
    EXPECT_GT(blue, 30);
}

// An export worker asks while the user-interface thread runs the progress
// dialog: the conflict dialog opens in that dialog's loop, which keeps
// updating the progress meanwhile.
TEST(CDlgCopyFile, AnswersAWorkerWhileTheProgressDialogKeepsTicking) {
    CDlgProgress progress;
    // Written by the worker and read by the test thread, hence atomic. AskUser needs plain
    // references, so the worker passes locals and copies them over afterwards.
    std::atomic<int> result{0}, choice{-1};
    std::atomic<bool> applyToAll{false};
    std::thread worker([&] {
        progress.Start(true);
        progress.SetRange(0, 2);
        // Position 1 of 2 keeps the progress dialog open during the question; the final SetPos(2)
        // completes the range and lets it end with IDOK.
        progress.SetPos(1);
        int chosen = -1;
        bool all = false;
        result = CDlgCopyFile::AskUser(QStringLiteral("a.pdf"), QStringLiteral("/srv/export/"),
                                       QStringLiteral("/srv/export/a(1).pdf"), chosen, all);
        choice = chosen;
        applyToAll = all;
        progress.SetPos(2);
    });
    bool tickedMeanwhile = false;
    QTimer poll;
    poll.callOnTimeout([&] {
        CDlgCopyFile* dlg = ShownConflictDialog();
        if (dlg == nullptr) return;
        // Stopped before the wait below, which processes events and could otherwise enter this
        // callback again.
        poll.stop();
        progress.SetTitleText(QStringLiteral("while asking"));
        // Both must hold: the progress label takes the new title, and the same conflict dialog is
        // still the active one afterwards.
        tickedMeanwhile = WaitUntil([&] {
            return progress.findChild<QLabel*>(QStringLiteral("1548"))->text() == QStringLiteral("while asking");
        }, 1000) && ShownConflictDialog() == dlg;
        Click(dlg, 1534);
        Click(dlg, 1535);
    });
    poll.start(10);
    EXPECT_EQ(progress.exec(), IDOK);
    worker.join();
    EXPECT_TRUE(tickedMeanwhile);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(choice, CDlgCopyFile::Skip);
    EXPECT_TRUE(applyToAll);
}
