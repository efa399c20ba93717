// The toolbar on the real frame: the buttons each user is offered, the area
// opened first, and its polls of the stand-in.
#include "FrameTest.h"

#include <CCDlgUserInfo.h>
#include <NetworkState.h>
#include <WindowTimers.h>

#include <QElapsedTimer>
#include <QApplication>
#include <QLabel>
#include <QAbstractButton>
#include <QLineEdit>
#include <QThreadPool>
#include <QTimer>

namespace {

// Area 7 has no button here, which the case with the stored value 7 relies on.
const std::map<int, int> kAreaOfButton{{1007, 1}, {1002, 2}, {1214, 3}, {1003, 4}, {1808, 8}, {1004, 5}, {1005, 6}};

class ToolbarView : public FrameTest {
protected:
    // The work-area buttons and "关于" as shown, from left to right.
    QList<int> ShownButtons() const {
        QList<CGdipButton*> shown;
        for (int id : {1007, 1002, 1214, 1003, 1808, 1004, 1005, 1008})
            if (ToolButton(id)->isVisible()) shown.append(ToolButton(id));
        // The ids are tried in a fixed order, so sorting by x is what gives the order on screen:
        // 1003 is tried before 1808, yet 1808 is expected first.
        std::sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        QList<int> ids;
        for (CGdipButton* button : shown) ids.append(button->objectName().toInt());
        return ids;
    }
    QString Title() const {
        return ToolBar()->findChild<QLabel*>(QString::number(CViewToolBar::IDC_STATIC_TITLE))->text();
    }
    // Blocks until every question the bar has sent so far is answered.
    bool QuestionsAnswered() const {
        // waitForDone runs no event loop, so it covers the workers but not what the window still
        // has to do with their answers. It gives false after 10 s.
        return ToolBar()->findChild<QThreadPool*>(QString(), Qt::FindDirectChildrenOnly)->waitForDone(10000);
    }
    int RedSpotTicks() const {
        const auto* timers = ToolBar()->findChild<WindowTimers*>(QString(), Qt::FindDirectChildrenOnly);
        return timers->Ticks(CViewToolBar::TIMER_RED_SPOT);
    }
};

}  // namespace

TEST_F(ToolbarView, TheRoleAndTheApproverFlagDecideTheButtonsAndTheAreaOpenedFirst) {
    const QList<int> all{1007, 1002, 1214, 1808, 1003, 1004, 1005, 1008};
    const QList<int> allButApproval{1007, 1002, 1214, 1003, 1004, 1005, 1008};
    const QList<int> own{1214, 1004, 1005, 1008};
    const QList<int> ownAndApproval{1214, 1808, 1004, 1005, 1008};
    struct Case {
        int uid;
        const char* mobile;
        const char* password;
        const char* role;  // replaces the demo user's
        bool approver;
        int stored;
        QList<int> buttons;
        int opened;  // 0: none
    };
    // A stored area without a button for this user gives way to 5 where the review button is
    // offered and to 3 where it is not: area 8 becomes 5 for 财务权限 without the approver flag, and
    // area 1 becomes 3 for 员工权限. The numbers 7 and 0 name no area, so nothing opens.
    const Case cases[] = {
        {1001, "13800000001", "demo123", "管理员权限", true, 8, all, 8},
        {1004, "13800000004", "demo789", "财务权限", false, 8, allButApproval, 5},
        {1005, "13800000005", "demo000", "超级管理员权限", true, 2, all, 2},
        {1004, "13800000004", "demo789", "财务权限", false, 4, allButApproval, 4},
        {1004, "13800000004", "demo789", "财务权限", true, 7, all, 0},
        {1004, "13800000004", "demo789", "财务权限", true, 0, all, 0},
        {1002, "13800000002", "demo456", "员工权限", false, 1, own, 3},
        {1002, "13800000002", "demo456", "员工权限", false, 4, own, 3},
        {1002, "13800000002", "demo456", "员工权限", false, 8, own, 3},
        {1002, "13800000002", "demo456", "员工权限", false, 6, own, 6},
        {1002, "13800000002", "demo456", "员工权限", true, 2, ownAndApproval, 3},
        {1002, "13800000002", "demo456", "员工权限", true, 8, ownAndApproval, 8},
        {1001, "13800000001", "demo123", "管理员", true, 5, ownAndApproval, 5},  // only the exact texts count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + (c.approver ? " approver, stored " : ", stored ") +
                     std::to_string(c.stored));
        // The patch must come before the sign-in, because the login fills g_CurrentUser with the
        // role and the approver flag.
        PatchUser(c.uid, {{"userRole", QString::fromUtf8(c.role)}, {"isApprovedBy", c.approver}});
        OpenFrame(c.mobile, c.password, c.stored);
        EXPECT_EQ(ShownButtons(), c.buttons);
        EXPECT_EQ(ShownArea(), c.opened);
        for (const auto& [id, area] : kAreaOfButton) EXPECT_EQ(ToolButton(id)->IsAltShown(), area == c.opened) << id;
        // Where nothing opens, the loaded number is left as it is: 7 stays 7. OpenFrame had set
        // the global to 0, so that 7 comes from the saved settings.
        EXPECT_EQ(g_CurrentWorkArea, c.opened == 0 ? c.stored : c.opened);
        // Each poll asks once at the start, for those it concerns only.
        const bool waitPoll = c.buttons.contains(1003);
        const auto asked = [](const char* route) { return RequestsTo(route) > 0; };
        // This waits for the questions that are due. An unwanted one could still be on its way, so
        // the exact comparison comes after the pool has finished.
        EXPECT_TRUE(WaitUntil([&] {
            return (!waitPoll || asked("/reimbillManage/hasWait")) && (!c.approver || asked("/approvalUser/redSpot"));
        }));
        ASSERT_TRUE(QuestionsAnswered()) << "a question asked at the start has reached the stand-in by now";
        EXPECT_EQ(asked("/reimbillManage/hasWait"), waitPoll);
        EXPECT_EQ(asked("/approvalUser/redSpot"), c.approver);
        // The frame goes first, since its timers would otherwise keep asking after the reset and
        // spoil the next case, which may expect no question at all.
        frame.reset();
        DevService::Instance().Reset();
    }
}

// The intervals are the service's own: the wait mark may take the full 30 s.
TEST_F(ToolbarView, PollsShowWhatWaitsAndTheNetworkStateWithinTheirIntervals) {
    SetWaiting(0, 0);
    OpenAdminFrame(5);
    ASSERT_TRUE(WaitUntil([] { return RequestsTo("/reimbillManage/hasWait") == 1; }));
    // No second red-spot question leaves while the first is unanswered, so two of them mean that
    // one answer is already back.
    ASSERT_TRUE(WaitUntil([] { return RequestsTo("/approvalUser/redSpot") >= 2; }));
    EXPECT_FALSE(ShowsMark(ToolButton(CViewToolBar::IDC_BTN_EXPENSE_REVIEW)));
    EXPECT_FALSE(ShowsMark(ToolButton(CViewToolBar::IDC_BTN_APPROVAL)));

    QElapsedTimer sinceChange;
    sinceChange.start();
    SetWaiting(3, 1);
    EXPECT_TRUE(WaitUntil([&] { return ShowsMark(ToolButton(CViewToolBar::IDC_BTN_APPROVAL)); }, 1000));

    // A failing red-spot answer clears the mark until the next good one.
    for (int i = 0; i < 3; ++i) DevService::Instance().InjectFault("/approvalUser/redSpot", "code", -1, "busy");
    // Three faults in a row cover three polls, which makes the time without the mark long enough
    // to be noticed.
    EXPECT_TRUE(WaitUntil([&] { return !ShowsMark(ToolButton(CViewToolBar::IDC_BTN_APPROVAL)); }, 1000));
    EXPECT_TRUE(WaitUntil([&] { return ShowsMark(ToolButton(CViewToolBar::IDC_BTN_APPROVAL)); }, 2000));

    NetworkState::ForceOffline(true);
    EXPECT_TRUE(WaitUntil([&] { return Title() == QString::fromUtf8("Corvanta-网络异常"); }, 5500));
    const int waitQuestions = RequestsTo("/reimbillManage/hasWait");
    for (int id : {CViewToolBar::IDC_BTN_SYSTEM_SETTING, CViewToolBar::IDC_BTN_EXPENSE_REVIEW}) Click(id);
    EXPECT_EQ(ShownArea(), 5) << "offline the buttons do nothing";
    EXPECT_EQ(frame->GetWorkArea(6), nullptr);
    EXPECT_EQ(RequestsTo("/reimbillManage/hasWait"), waitQuestions);
    NetworkState::ForceOffline(false);
    EXPECT_TRUE(WaitUntil([&] { return Title() == "Corvanta"; }, 5500));

    // 30 s for the interval and 1 s to spare, less what has passed since the change: after 9000
    // ms, 22000 ms are left.
    const int left = 31000 - int(sinceChange.elapsed());
    EXPECT_TRUE(WaitUntil([&] { return ShowsMark(ToolButton(CViewToolBar::IDC_BTN_EXPENSE_REVIEW)); }, left));
    EXPECT_EQ(RequestsTo("/reimbillManage/hasWait"), 2) << "one question at start, one after 30 s";
}

TEST_F(ToolbarView, ASlowServiceNeverHoldsTheWindowAndNoSecondQuestionGoesOutMeanwhile) {
    OpenAdminFrame(5);
    ASSERT_TRUE(WaitUntil([] { return RequestsTo("/approvalUser/redSpot") >= 2; }));
    DevService::Instance().InjectHold("/approvalUser/redSpot", 6000);
    DevService::Instance().InjectHold("/reimbillManage/hasWait", 6000);
    const int redSpotsBefore = RequestsTo("/approvalUser/redSpot");
    QElapsedTimer clock;
    clock.start();
    // sample measures the time between two turns of the event loop. With the 20 ms timer the gaps
    // stay small, whereas a click that waited for a held answer would leave one of about 6000 ms.
    qint64 last = 0, longestGap = 0;
    const auto sample = [&] {
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    };
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, sample);
    tick.start(20);
    Click(CViewToolBar::IDC_BTN_EXPENSE_REVIEW);  // asks whether forms wait, then switches
    // The click handler runs inside Click, where the timer cannot fire, so its duration is taken
    // here by hand.
    sample();
    EXPECT_EQ(ShownArea(), 4);
    // Eight ticks of the red-spot timer, well within the hold.
    const int ticksBefore = RedSpotTicks();
    ASSERT_TRUE(WaitUntil([&] { return RedSpotTicks() >= ticksBefore + 8; }, 10000));
    sample();
    EXPECT_LT(longestGap, 1000) << "the event loop stalled";
    // If ticks were not skipped, eight of them would send about eight questions; the limit of 2
    // leaves room for one beside the held one.
    EXPECT_LE(RequestsTo("/approvalUser/redSpot") - redSpotsBefore, 2) << "ticks are skipped while a question is out";
    Click(CViewToolBar::IDC_BTN_EXPENSE_REVIEW);
    EXPECT_EQ(RequestsTo("/reimbillManage/hasWait"), 2) << "no second wait question while the first is out";
    // A skipped tick leaves nothing queued for later either.
    const int ticksSoFar = RedSpotTicks();
    EXPECT_TRUE(WaitUntil([] { return RequestsTo("/approvalUser/redSpot") >= 4; }, 8000)) << "polling goes on";
    ASSERT_TRUE(QuestionsAnswered());
    // After ticksSoFar was read, a tick may send one question at most. With 5 more ticks the limit
    // is 7, which skipped ticks catching up could exceed.
    EXPECT_LE(RequestsTo("/approvalUser/redSpot") - redSpotsBefore, 2 + RedSpotTicks() - ticksSoFar);
    // The refused click is not made up for later. The count holds while the test stays within the
    // 30 s to the next regular wait question.
    EXPECT_EQ(RequestsTo("/reimbillManage/hasWait"), 2);
}

TEST_F(ToolbarView, TheReviewButtonAsksWhetherFormsWaitEvenWhenItsAreaIsShown) {
    SetWaiting(2, 0);  // the first answer shows the mark
    OpenAdminFrame(4);
    ASSERT_TRUE(WaitUntil([] { return RequestsTo("/reimbillManage/hasWait") == 1; }));
    // The mark proves that the first answer was handled. The request count rises earlier, and a
    // click while that question is out would ask nothing.
    ASSERT_TRUE(WaitUntil([&] { return ShowsMark(ToolButton(CViewToolBar::IDC_BTN_EXPENSE_REVIEW)); }, 10000));
    Click(CViewToolBar::IDC_BTN_EXPENSE_REVIEW);
    EXPECT_TRUE(WaitUntil([] { return RequestsTo("/reimbillManage/hasWait") == 2; }));
    EXPECT_EQ(ShownArea(), 4);
}

// The personal information saved refreshes the user management area once
// that area exists; a cancelled dialog refreshes nothing.
TEST_F(ToolbarView, ASavedPersonalInformationRefreshesTheUserManagementArea) {
    Record({"CViewUserManage"});
    OpenAdminFrame(5);
    ASSERT_EQ(calls, QStringList{"CViewUserManage.OnInitialUpdate"});
    auto* userInfo = ToolBar()->findChild<QAction*>(QString::number(CViewToolBar::ID_USER_INFO));
    ASSERT_NE(userInfo, nullptr);
    // Cancelling comes first because calls keeps growing: after a save the count would be 1 in the
    // cancelled round too.
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "cancelled");
        QTimer answer;
        // trigger returns once the dialog is closed, so the answer has to come from a timer that
        // fires in the dialog's own event loop. Until the dialog is the active modal widget, the
        // cast gives null and the timer tries again 5 ms later.
        QObject::connect(&answer, &QTimer::timeout, [&answer, save] {
            auto* dialog = qobject_cast<CCDlgUserInfo*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            answer.stop();
            if (!save) return dialog->reject();
            dialog->findChild<QLineEdit*>(QString::number(CCDlgUserInfo::IDC_EDIT_EMAIL))->setText("zhang@example.com");
            QTest::mouseClick(dialog->findChild<QAbstractButton*>(QString::number(CCDlgUserInfo::IDC_BTN_OK)),
                              Qt::LeftButton);
        });
        answer.start(5);
        userInfo->trigger();
        EXPECT_EQ(calls.count("CViewUserManage.RefreshUserList"), save ? 1 : 0);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}
