// The main frame with its toolbar and work areas, against the stand-in.
#include "FrameTest.h"

#include <CDlgExpenseMgrWorkArea.h>
#include <CDlgExpenseWorkArea.h>
#include <CPrintJob.h>
#include <CSplitterWndEx.h>
#include <Present.h>
#include <PrintedPdf.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>

namespace {

// Opens the real frame, presses toolbar buttons and checks which work area is shown, where it lies
// and which calls its views received. Views named in Record() write their calls into the shared
// list, so a test names them before the frame or area is built and clears the list before the step
// it wants to look at. Further tests cover the area saved on closing, the keyboard shortcuts and
// the printing they start. The last one builds two form areas without a frame and measures their
// panes.
class MainFrame : public FrameTest {
protected:
    // The band below the toolbar down to the status bar, in frame coordinates.
    QRect ExpectedWorkRect() const {
        // bottom() is the last row inside the toolbar, hence the + 1. On an 800 x 600 desktop the
        // toolbar is 75 high, bottom() is 74 and the area starts at 75; a status bar of 20 leaves
        // 600 - 20 - 75 = 505 rows.
        const QRect desktop = CMainFrame::DesktopWorkArea();
        const int top = ToolBar()->geometry().bottom() + 1;
        return QRect(0, top, desktop.width(), desktop.height() - frame->statusBar()->height() - top);
    }
};

}  // namespace

TEST_F(MainFrame, EachWorkAreaIsMadeOnceAtTheWorkRectangleAndAfterwardsOnlyShownAndRefreshed) {
    Record({"CViewUserManage", "CViewBillManage", "CViewReimApproval", "CViewExpenseTree",
            "CViewExpenseManageList"});
    OpenAdminFrame(5);
    EXPECT_EQ(Present(frame->statusBar()->findChild<QLabel*>(), "the status pane")->text(), QString::fromUtf8("就绪"));
    EXPECT_EQ(ToolBar()->geometry(), QRect(0, 0, CMainFrame::DesktopWorkArea().width(),
                                           int(CMainFrame::DesktopWorkArea().height() / 8.0)));
    const QRect rcWork = ExpectedWorkRect();
    // Opening the frame has already built and shown area 5, so the first click on its button below
    // is a refresh, not a creation.
    EXPECT_EQ(calls, QStringList{"CViewUserManage.OnInitialUpdate"});
    EXPECT_EQ(ShownArea(), 5);

    // What showing the area calls, after the hide steps of every area that
    // exists (area 4 hides its review dialog, area 8 resets its panes).
    struct Step {
        int button;
        int area;
        QStringList calls;
    };
    // The order matters: the first visit to an area builds it and a later one refreshes it, so
    // areas 8, 2, 3 and 4 come twice. An empty list means that none of the recorded views is
    // called by that step itself.
    const Step steps[] = {
        {CViewToolBar::IDC_BTN_APPROVAL, 8, {"CViewReimApproval.OnInitialUpdate"}},
        {CViewToolBar::IDC_BTN_USER_MANAGE, 5, {"CViewUserManage.RefreshUserList"}},
        {CViewToolBar::IDC_BTN_BILL_MANAGE, 2, {"CViewBillManage.OnInitialUpdate"}},
        {CViewToolBar::IDC_BTN_APPROVAL, 8, {"CViewReimApproval.ReloadTree"}},
        {CViewToolBar::IDC_BTN_BILL_MANAGE, 2,
         {"CViewBillManage.ReloadTimeTreeAndList(,,,)", "CViewBillManage.LoadCustomFieldFilter"}},
        {CViewToolBar::IDC_BTN_MY_EXPENSE, 3, {}},
        {CViewToolBar::IDC_BTN_EXPENSE_REVIEW, 4, {}},
        {CViewToolBar::IDC_BTN_MY_EXPENSE, 3, {"CViewExpenseTree.ReloadTree"}},
        {CViewToolBar::IDC_BTN_EXPENSE_REVIEW, 4,
         {"CViewExpenseManageList.LoadColumnConfig", "CViewExpenseManageList.BuildColumns",
          "CViewExpenseManageList.FillList"}},
        {CViewToolBar::IDC_BTN_PURCHASE, 1, {}},
        {CViewToolBar::IDC_BTN_SYSTEM_SETTING, 6, {}},
    };
    std::map<int, QWidget*> made;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        calls.clear();
        QStringList expected;
        // Worked out before the click from the areas visited so far, because the hide steps come
        // first and reach areas that are not on display too. The second visit to area 8 thus
        // expects ResetPanes and then ReloadTree, even though 8 is the area about to be shown.
        if (made.count(4)) expected.append("CViewExpenseManageList.ShowInvoiceReviewDialog(0)");
        if (made.count(8)) expected.append("CViewReimApproval.ResetPanes");
        expected += step.calls;
        const int settingsQueries = RequestsTo("/setups/selInvoiceSetups");
        Click(step.button);
        EXPECT_EQ(ShownArea(), step.area);
        EXPECT_EQ(g_CurrentWorkArea, step.area);
        EXPECT_EQ(calls, expected);
        QWidget* area = frame->GetWorkArea(step.area);
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(area->parentWidget(), frame.get()) << "every work area is a child placed in the frame";
        EXPECT_EQ(area->geometry(), rcWork);
        // On a first visit there is nothing to compare with; from then on the same widget must
        // come back.
        if (made.count(step.area)) {
            EXPECT_EQ(made[step.area], area) << "made once, kept afterwards";
        }
        made[step.area] = area;
        // The comparison adds 1 for area 6 and 0 otherwise: showing the system settings sends one
        // settings query, the other areas send none.
        EXPECT_EQ(RequestsTo("/setups/selInvoiceSetups"), settingsQueries + (step.area == 6));
        // The button just clicked must be alone in its alternate state, so the one marked before
        // has to drop it.
        for (int id : {1007, 1002, 1214, 1003, 1808, 1004, 1005})
            EXPECT_EQ(ToolButton(id)->IsAltShown(), id == step.button) << id;
    }
    EXPECT_EQ(frame->GetWorkArea(8)->objectName(), "CViewReimApproval");
    // The cast is unchecked and relies on this view having been made as a RecordingView.
    EXPECT_EQ(static_cast<RecordingView*>(frame->GetWorkArea(8))->m_rcWork, rcWork)
        << "the approval view is constructed with the work rectangle";
    EXPECT_EQ(frame->GetWorkArea(1)->objectName(), "CViewBillInputPurchase") << "a placeholder until built";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
}

TEST_F(MainFrame, ClosingRemembersTheAreaShownAndTheNextStartOpensIt) {
    OpenAdminFrame(5);
    Click(CViewToolBar::IDC_BTN_SYSTEM_SETTING);
    ASSERT_EQ(ShownArea(), 6);
    frame->close();
    EXPECT_EQ(frame->GetActiveDocument(), nullptr);
    // Read while the closed frame still exists, so the area must be written by closing, not by the
    // destructor.
    QFile settings(CAppUtility::GetLocalAppDataFolder() + "/BrantwellSettingInfo.xml");
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("SysFirstOpenMode=\"6\""));
    frame.reset();

    // Puts a different area in the global, so that opening 6 can come only from the saved
    // settings; the new frame is given nothing but a document.
    g_CurrentWorkArea = 5;
    frame = std::make_unique<CMainFrame>(std::make_unique<CBrantwellSysDoc>());
    frame->show();
    EXPECT_EQ(ShownArea(), 6);
    EXPECT_TRUE(ToolButton(CViewToolBar::IDC_BTN_SYSTEM_SETTING)->IsAltShown());
}

TEST_F(MainFrame, OnlyEnterPagingDeleteAEAndCtrlPReachTheFramesShortcuts) {
    OpenAdminFrame(5);
    frame->activateWindow();
    // Window shortcuts fire only in the active window; without this wait even Ctrl+P could stay
    // silent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    // The keys are sent to a focused field inside the work area, so a shortcut has to reach the
    // frame from there. The field belongs to the area and is deleted with it.
    auto* edit = new QLineEdit(frame->GetWorkArea(5));
    edit->show();
    edit->setFocus();
    struct Case {
        QKeyCombination keys;
        int command;
        bool fires;
    };
    // Each command has an action in the frame, but only the print command may answer to its keys.
    const Case cases[] = {
        {Qt::ControlModifier | Qt::Key_S, 57603, false}, {Qt::ControlModifier | Qt::Key_O, 57601, false},
        {Qt::ControlModifier | Qt::Key_Z, 57643, false}, {QKeyCombination(Qt::Key_F6), 57680, false},
        {Qt::ControlModifier | Qt::Key_P, 57607, true},
    };
    // The print that Ctrl+P starts goes to a file instead of the print dialog.
    QTemporaryDir folder;
    CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{folder.filePath("view.pdf"), 300, CPrintJob::DMORIENT_PORTRAIT});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto* action = frame->findChild<QAction*>(QString::number(c.command));
        // Makes sure the action exists, so that a count of 0 below means the keys did not trigger
        // it, not that there was nothing to trigger.
        ASSERT_NE(action, nullptr);
        QSignalSpy triggered(action, &QAction::triggered);
        QTest::keyClick(edit, c.keys.key(), c.keys.keyboardModifiers());
        EXPECT_EQ(triggered.count(), c.fires ? 1 : 0);
    }
    // The output setting is static and would send later prints to a folder that is deleted when
    // this test ends.
    CPrintJob::SetPdfOutput(std::nullopt);
    QTest::keyClicks(edit, "ok");
    EXPECT_EQ(edit->text(), "ok") << "ordinary keys still reach the focused widget";
}

TEST_F(MainFrame, CtrlPPrintsTheEmptyMainViewAsADocumentWithNothingDrawn) {
    OpenAdminFrame(5);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    auto* edit = new QLineEdit(frame->GetWorkArea(5));
    edit->show();
    edit->setFocus();
    QTemporaryDir folder;
    const QString output = folder.filePath("view.pdf");
    CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{output, 300, CPrintJob::DMORIENT_PORTRAIT});
    QTest::keyClick(edit, Qt::Key_P, Qt::ControlModifier);
    // Reset before the checks, because a failing ASSERT leaves the test at once and would keep the
    // setting for the next.
    CPrintJob::SetPdfOutput(std::nullopt);
    const PrintedPdf pdf(output);
    ASSERT_TRUE(pdf.Exists());
    EXPECT_EQ(pdf.Pages(), 1);
    EXPECT_EQ(pdf.Title(), "Corvanta");
    // No ink together with the page count of 1 above: an empty view still yields a page, not an
    // empty document.
    EXPECT_TRUE(PrintedPdf::InkBox(pdf.Page(1, 50)).isEmpty());
}

TEST_F(MainFrame, AFormWorkAreaLaysItsPanesOutFromTheRectangleItWasGiven) {
    Record({"CViewExpenseTitle", "CViewExpenseManageTitle", "CViewExpenseManageList"});
    QWidget host;
    host.resize(1200, 700);
    // The arguments are left, top, right and bottom, so the height is 600 - 100 = 500;
    // setGeometry() below states the same place as width and height.
    CDlgExpenseWorkArea mine(0, 100, 1000, 600);  // 1000 x 500
    CDlgExpenseMgrWorkArea review(0, 100, 1000, 600);
    ASSERT_TRUE(mine.Create(&host));
    ASSERT_TRUE(review.Create(&host));
    mine.setGeometry(0, 100, 1000, 500);
    review.setGeometry(0, 100, 1000, 500);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_EQ(mine.m_pFrame->geometry(), QRect(0, 0, 1000, 500)) << "the inner frame fills the area";

    struct Pane {
        CSplitterWndEx* splitter;
        int row, col;
        const char* view;  // or null for a nested splitter
        int width, height;  // -1: not fixed by the layout
    };
    // The tree takes 150 of the width over the full 500 of height, and the title row takes 30. In
    // the review area the upper panes are 235 high, which is (500 - 30) / 2. The panes marked -1
    // get what is left.
    const Pane panes[] = {
        {mine.m_pSplitterTree, 0, 0, "CViewExpenseTree", 150, 500},
        {mine.m_pSplitterTitle, 0, 0, "CViewExpenseTitle", -1, 30},
        {mine.m_pSplitterBody, 0, 0, "CViewExpenseList", 400, -1},
        {mine.m_pSplitterBody, 0, 1, "CViewExpenseShowTable", -1, -1},
        {review.m_pSplitterTree, 0, 0, "CViewExpenseManageTree", 150, 500},
        {review.m_pSplitterTitle, 0, 0, "CViewExpenseManageTitle", -1, 30},
        {review.m_pSplitterBody, 0, 0, nullptr, 400, -1},
        {review.m_pSplitterLists, 0, 0, "CViewExpenseManageList", 400, 235},
        {review.m_pSplitterLists, 1, 0, "CViewReimApprovalReimDetailProcess", 400, -1},
        {review.m_pSplitterTables, 0, 0, "CViewExpenseManageMainTable", -1, 235},
        {review.m_pSplitterTables, 1, 0, "CViewExpenseManageCheckResult", -1, -1},
    };
    for (const Pane& pane : panes) {
        SCOPED_TRACE(pane.view ? pane.view : "lists");
        ASSERT_NE(pane.splitter, nullptr);
        QWidget* widget = pane.splitter->GetPane(pane.row, pane.col);
        ASSERT_NE(widget, nullptr);
        // A null name stands for a nested splitter; which one it is gets checked after the loop.
        if (pane.view) {
            EXPECT_EQ(widget->objectName(), pane.view);
        }
        if (pane.width >= 0) {
            EXPECT_EQ(widget->width(), pane.width);
        }
        if (pane.height >= 0) {
            EXPECT_EQ(widget->height(), pane.height);
        }
    }
    // The splitters are nested: the tree splitter has the title splitter at its right, and that
    // one has the body below the title. The review body in turn holds the lists and the tables
    // side by side.
    EXPECT_EQ(mine.m_pSplitterTree->GetPane(0, 1), mine.m_pSplitterTitle);
    EXPECT_EQ(mine.m_pSplitterTitle->GetPane(1, 0), mine.m_pSplitterBody);
    EXPECT_EQ(review.m_pSplitterBody->GetPane(0, 0), review.m_pSplitterLists);
    EXPECT_EQ(review.m_pSplitterBody->GetPane(0, 1), review.m_pSplitterTables);

    // Moved into a wider place, the panes keep their sizes and the last ones grow.
    const int showTableWidth = mine.m_pSplitterBody->GetPane(0, 1)->width();
    // The area grows from 1000 to 1200, and the whole 200 must go to the show table while tree and
    // list stay at 150 and 400.
    mine.setGeometry(0, 100, 1200, 500);
    // The new sizes may arrive only through the event loop, so the test polls for them before
    // comparing.
    EXPECT_TRUE(WaitUntil([&] { return mine.m_pSplitterBody->GetPane(0, 1)->width() == showTableWidth + 200; }, 5000));
    EXPECT_EQ(mine.m_pSplitterTree->GetPane(0, 0)->width(), 150);
    EXPECT_EQ(mine.m_pSplitterBody->GetPane(0, 0)->width(), 400);
    EXPECT_EQ(mine.m_pSplitterBody->GetPane(0, 1)->width(), showTableWidth + 200);

    // Drops what was recorded while the panes were built, leaving only the hide and show calls.
    calls.clear();
    mine.OnHideWorkArea();
    review.OnHideWorkArea();
    mine.OnShowWorkArea();
    // Hiding passes 0 and showing passes 1 to the stamp window. The review area is only hidden
    // here, and that also closes its invoice review dialog, after the stamp window.
    EXPECT_EQ(calls, QStringList({"CViewExpenseTitle.ShowStampWindow(0)", "CViewExpenseManageTitle.ShowStampWindow(0)",
                                  "CViewExpenseManageList.ShowInvoiceReviewDialog(0)",
                                  "CViewExpenseTitle.ShowStampWindow(1)"}));
}
