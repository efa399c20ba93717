// The approval-flow settings page against the stand-in: the chart and the
// cards, the two switches, and the drops it turns into chain changes.
#include "ApprovalTest.h"
#include "ChainMouse.h"

#include <CAppConfig.h>
#include <CDialogApprovalBatchManagement.h>
#include <CDialogApprovalSetTopExaminer.h>
#include <CDialogShowApprovalProcess.h>
#include <CDlgSysManageApprovalUserDetailed.h>
#include <CHeaderCtrlCl.h>
#include <CDropComboBox.h>
#include <CListCtrlCl.h>
#include <CPageSysManageApprovalManagement.h>
#include <CXPGroupBox.h>
#include <Globals.h>
#include <NetworkState.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

using namespace SmallChain;
using Page = CPageSysManageApprovalManagement;

// Fixture for the page tests. SetUp fills the service with the member chain and the two switches,
// then creates the page inside a visible host, because the tests send real mouse and key events to
// its children. Creating the page is not the load the tests rely on: each test first sets its own
// data and then calls RefreshPage. Message boxes are answered with IDOK and collected in boxes and
// icons, so a test can compare the exact messages of a step, or require that there were none.
class ApprovalPage : public ApprovalTest {
protected:
    void SetUp() override {
        ApprovalTest::SetUp();
        // The hook answers in place of the user, so a box cannot stop the test in a modal loop.
        // Text and icon are appended together, which keeps boxes and icons in step by index.
        SetAppMessageBoxHook([this](const QMessageBox& box) {
            boxes.append(box.text());
            icons.append(box.icon());
            return IDOK;
        });
        NetworkState::ForceOffline(false);
        g_AppConfig.InvoiceSetup.setId = 11;
        SetChain(kMembers);
        SetSwitchesOfService(true, false);
        host.resize(1200, 800);
        page.Create(&host);
        page.setGeometry(host.rect());
        page.show();
        host.show();
        // A failed ASSERT in SetUp keeps the test body from running, so no test sends its mouse
        // events to a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // The drag layer reads its time from ticks instead of a real clock, so the timing of a
        // drag does not depend on how fast the machine runs.
        page.DragLayer()->SetTickSource([this] { return ticks; });
    }
    void TearDown() override {
        // The offline flag is global. Clearing it here too keeps a test that ended while offline
        // from passing that state on to the next one.
        NetworkState::ForceOffline(false);
        ApprovalTest::TearDown();
    }

    // Sets what the service will answer for both switches at once. The page takes it over at its
    // next RefreshPage; a call made after that does not move the check boxes by itself.
    static void SetSwitchesOfService(bool flowOn, bool exempt) {
        DevService::Instance().SetData(
            {{"approvalSwitches", QJsonObject{{"approvalProcess", flowOn}, {"treasurerBillAutoAdopt", exempt}}}});
    }
    CTreeCtrl* Chart() const { return page.GetDlgItem<CTreeCtrl>(Page::IDC_TREE_CHART); }
    QCheckBox* Switch() const { return page.GetDlgItem<QCheckBox>(Page::IDC_CHECK_APPROVAL); }
    QCheckBox* Exemption() const { return page.GetDlgItem<QCheckBox>(Page::IDC_CHECK_EXEMPTION); }
    QString Caption(int id) const { return page.GetDlgItem<CXPGroupBox>(id)->GetText(); }
    CListCtrlCl* Members() const { return page.GetDlgItem<CListCtrlCl>(Page::IDC_LIST_MEMBERS); }
    CTreeCtrl* OrgTree() const { return page.GetDlgItem<CTreeCtrl>(Page::IDC_TREE_ORG); }
    // The user ids in row order, read anew at each call. The index of an id is therefore also its
    // row number at that moment, which Cells and Cell use to find a member after the list was
    // filtered or reloaded.
    QList<int> ListedUids() const {
        QList<int> uids;
        for (int row = 0; row < Members()->GetItemCount(); ++row) uids.append(int(Members()->GetItemData(row)));
        return uids;
    }
    // Column 0 holds the check box and is left out, so the indexes are one lower than the columns:
    // [3] is the approver in column 4 and [4] the level in column 5. The member has to be listed,
    // since indexOf gives row -1 otherwise.
    QStringList Cells(int uid) const {
        const int row = int(ListedUids().indexOf(uid));
        QStringList cells;
        for (int column = 1; column <= 6; ++column) cells.append(Members()->GetItemText(row, column));
        return cells;
    }
    // The cell in the list's viewport (the list's own rectangles include its header).
    QRect Cell(int uid, int column) const {
        // The rectangle holds until the rows change, so the tests ask for it again right before
        // most clicks instead of keeping it.
        QRect cell;
        EXPECT_TRUE(Members()->GetSubItemRect(int(ListedUids().indexOf(uid)), column, LVIR_LABEL, cell));
        return cell.translated(-Members()->viewport()->pos());
    }
    void SearchFor(const QString& text) {
        page.GetDlgItem<QLineEdit>(Page::IDC_EDIT_SEARCH)->setText(text);
        page.GetDlgItem<QWidget>(Page::IDC_BUTTON_SEARCH)->setFocus();
        QTest::mouseClick(page.GetDlgItem<QWidget>(Page::IDC_BUTTON_SEARCH), Qt::LeftButton);
    }
    // On the chart item's name, where a right click hits the item.
    QPoint OnLabel(int uid) {
        const QRect row = Chart()->visualItemRect(Mouse().ItemOf(uid));
        return {row.left() + 8, row.center().y()};
    }
    // The mouse gets the address of the same ticks that the drag layer reads as its clock, so both
    // work from one time.
    ChainMouse Mouse() { return {page.DragLayer(), Chart(), page.UserPoolView(), &ticks}; }
    QList<int> CardUids() const {
        QList<int> uids;
        for (const auto& card : page.UserPoolView()->Cards()) uids.append(card->GetUserData());
        return uids;
    }

    // The host is declared before the page and so is destroyed after it. The page is the host's
    // child but not on the heap: in the other order the host would try to delete it.
    QWidget host;
    Page page;
    qint64 ticks = 100000;
    QStringList boxes;
    QList<QMessageBox::Icon> icons;
};

TEST_F(ApprovalPage, WithoutATopApproverTheChartIsEmptyAndTheFlowOff) {
    // A has C as leader and level 1, but none of the three is a top approver. The chart has no
    // root to hang A from, so A becomes a card like the other two.
    SetChain(std::vector<ChainMember>{{C, "程诚", 2, "综合部", 0, 0}, {D, "丁丁", 1, "研发部", 0, 0},
                                      {A, "安然", 1, "财务部", C, 1}});
    // Set to 1 beforehand, so that the 0 expected below proves that the refresh wrote the value
    // and did not just leave it alone.
    g_AppUtility.m_nApprovalProcess = 1;
    page.RefreshPage();
    EXPECT_EQ(Chart()->topLevelItemCount(), 0);
    EXPECT_EQ(CardUids(), (QList<int>{C, D, A}));
    EXPECT_EQ(Caption(Page::IDC_STATIC_CHART), U("审批关系图（0人）"));
    EXPECT_EQ(Caption(Page::IDC_STATIC_POOL), U("未纳入审批关系图（3人）"));
    EXPECT_FALSE(Switch()->isChecked()) << "whatever the service says";
    EXPECT_EQ(g_AppUtility.m_nApprovalProcess, 0);
    // With the flow off the cards are there but disabled; the next test has the flow on and finds
    // them enabled.
    EXPECT_FALSE(page.UserPoolView()->Cards()[0]->isEnabled());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ApprovalPage, TheChartHangsFromTheTopApproverWithTheOthersAsCards) {
    page.RefreshPage();
    ChainMouse mouse = Mouse();
    ASSERT_EQ(Chart()->topLevelItemCount(), 1);
    EXPECT_EQ(Chart()->topLevelItem(0)->text(0), U("唐总"));
    // Checked for null first, because the next line reads the parent through the pointer. The
    // chain is T, then A, then B, which gives the three people in the caption.
    ASSERT_NE(mouse.ItemOf(B), nullptr);
    EXPECT_EQ(mouse.ItemOf(B)->parent(), mouse.ItemOf(A));
    EXPECT_TRUE(mouse.ItemOf(A)->isExpanded());
    EXPECT_EQ(CardUids(), (QList<int>{C, D}));
    EXPECT_EQ(Caption(Page::IDC_STATIC_CHART), U("审批关系图（3人）"));
    EXPECT_EQ(Caption(Page::IDC_STATIC_POOL), U("未纳入审批关系图（2人）"));
    EXPECT_TRUE(Switch()->isChecked());
    // The service reports the exemption as off and the flow as on. While the flow is on, the
    // exemption cannot be changed.
    EXPECT_FALSE(Exemption()->isEnabled());
    EXPECT_EQ(g_AppUtility.m_nApprovalProcess, 1);
    EXPECT_TRUE(page.UserPoolView()->Cards()[0]->isEnabled());
    EXPECT_EQ(Chart()->GetSelectedItem(), nullptr);
}

TEST_F(ApprovalPage, TheMemberListFollowsTheOrganisationTreeAndTheSearch) {
    page.RefreshPage();
    QTreeWidgetItem* all = OrgTree()->topLevelItem(0);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->text(0), U("全部"));
    EXPECT_EQ(OrgTree()->GetSelectedItem(), all);
    ASSERT_EQ(all->childCount(), 2);
    QTreeWidgetItem* company = all->child(0);
    EXPECT_EQ(company->text(0), U("示例科技有限公司"));
    ASSERT_GE(company->childCount(), 3);
    EXPECT_EQ(ListedUids(), (QList<int>{T, A, B, C, D})) << "the whole pool in pool order";

    OrgTree()->SelectItem(company);
    // A node lists its members department by department, and in pool order within one: A in 101, B
    // in 102, then T and D, who share 103. C belongs to the other company and drops out.
    EXPECT_EQ(ListedUids(), (QList<int>{A, B, T, D})) << "财务部 101, 销售部 102, 研发部 103";
    OrgTree()->SelectItem(company->child(0));
    EXPECT_EQ(ListedUids(), QList<int>{A});

    SearchFor("0200");  // a part of the mobile numbers of both companies' members
    // The tree still stands on the department that holds A alone, yet four members are found: a
    // search covers the whole pool and not the selected node.
    EXPECT_EQ(ListedUids(), (QList<int>{T, A, B, C}));
    SearchFor("");
    EXPECT_EQ(ListedUids(), QList<int>{A}) << "back to the tree's choice";
    page.GetDlgItem<QLineEdit>(Page::IDC_EDIT_SEARCH)->setText(U("程"));
    page.GetDlgItem<QLineEdit>(Page::IDC_EDIT_SEARCH)->setFocus();
    QTest::keyClick(page.GetDlgItem<QLineEdit>(Page::IDC_EDIT_SEARCH), Qt::Key_Return);
    EXPECT_EQ(ListedUids(), QList<int>{C}) << "Enter in the box searches";

    // Selecting a node replaces the search result, although the search text is still in the box.
    OrgTree()->SelectItem(all);
    EXPECT_EQ(Cells(T), (QStringList{U("唐总"), U("研发部"), "13800002001", U("——"), U("——"), U("预览")}));
    const int topRow = int(ListedUids().indexOf(T));
    // The top approver has no approver and no level, so both dashes are drawn in grey, while the
    // preview text in column 6 is blue like a link.
    for (int column : {4, 5}) EXPECT_EQ(Members()->Model().TextColor(topRow, column), RGB(120, 120, 120));
    EXPECT_EQ(Members()->Model().TextColor(topRow, 6), RGB(0, 0, 255));
    EXPECT_EQ(Cells(B), (QStringList{U("白雪"), U("销售部"), "13800002003", U("安然"), U("1级"), U("预览")}));
    // A member outside the chain gets empty cells instead of the top approver's dashes, and no
    // preview text, as there is no chain to show.
    EXPECT_EQ(Cells(C), (QStringList{U("程诚"), U("综合部"), "13800002004", "", "", ""})) << "outside the chain";
}

TEST_F(ApprovalPage, RefusedCallsShowTheirMessageAndLeaveTheFlowOff) {
    // The service still reports the flow as on here. With the members unread the page must not
    // show that, and it must report the failure once, not once for each call that follows.
    DevService::Instance().InjectFault("/approvalUser/usersPool", "code", 31001, U("成员读取失败"));
    page.RefreshPage();
    EXPECT_EQ(boxes, QStringList{U("成员读取失败")});
    EXPECT_FALSE(Switch()->isChecked());
    EXPECT_FALSE(Exemption()->isChecked());
    EXPECT_EQ(Chart()->topLevelItemCount(), 0);

    boxes.clear();
    // An injected fault is used up by the call it hits: this refresh reads the members normally
    // and shows just the message of the status call.
    DevService::Instance().InjectFault("/setups/approvalStatus", "code", 31002, U("状态读取失败"));
    page.RefreshPage();
    EXPECT_EQ(boxes, QStringList{U("状态读取失败")});
    EXPECT_FALSE(Switch()->isChecked());
    EXPECT_EQ(g_AppUtility.m_nApprovalProcess, 0);
    // Without a known state of the flow the chart is locked as well, so no drag or menu can start
    // from it.
    EXPECT_FALSE(Chart()->isEnabled());
}

// The window the next step opens (a modal dialog or a popup), answered by the action.
template <typename Window>
void WhenOpens(const std::function<void(Window&)>& action) {
    // Has to be called before the step that opens the window. A modal window runs its own event
    // loop inside that step, so code after the step would run too late; the timer fires inside the
    // loop instead. The action is copied into the timer because this function returns before it
    // runs. It must close the window, or the step never returns.
    QTimer::singleShot(0, [action] {
        // The cast gives null for a window of another type, so the wait goes on until the expected
        // one is in front.
        const auto open = [] {
            Window* modal = qobject_cast<Window*>(QApplication::activeModalWidget());
            return modal != nullptr ? modal : qobject_cast<Window*>(QApplication::activePopupWidget());
        };
        // The timer can fire before the window is up, hence the wait. On failure the ASSERT leaves
        // just this lambda; the test itself goes on, with the failure recorded.
        ASSERT_TRUE(WaitUntil([&] { return open() != nullptr; }));
        action(*open());
    });
}
void WhenTopApproverDialogOpens(const std::function<void(CDialogApprovalSetTopExaminer&)>& action) {
    WhenOpens<CDialogApprovalSetTopExaminer>(action);
}

TEST_F(ApprovalPage, SwitchingOnWithoutATopApproverAsksForOneAndWaitsForTheService) {
    SetChain(std::vector<ChainMember>{{C, "程诚", 2, "综合部", 0, 0}, {D, "丁丁", 1, "研发部", 0, 0}});
    SetSwitchesOfService(false, false);
    page.RefreshPage();

    // Offline, the click ends with the network message. No dialog comes up to ask for a top
    // approver, and the switch goes back to off.
    NetworkState::ForceOffline(true);
    Switch()->click();
    EXPECT_EQ(boxes, QStringList{U("网络异常,请检查当前网络！")});
    EXPECT_FALSE(Switch()->isChecked());
    NetworkState::ForceOffline(false);

    // Cancelling the dialog takes the whole step back: the switch is off, the exemption is free
    // again and the service was not asked to start the flow.
    WhenTopApproverDialogOpens([](CDialogApprovalSetTopExaminer& dialog) { dialog.reject(); });
    Switch()->click();
    EXPECT_FALSE(Switch()->isChecked());
    EXPECT_TRUE(Exemption()->isEnabled());
    EXPECT_TRUE(RequestsTo("/approvalUser/startApproval").isEmpty());

    // Enters C by name and confirms, as a user would. It is used with the refusal below, so the
    // choice of the top approver succeeds and the start of the flow fails.
    const auto confirmC = [](CDialogApprovalSetTopExaminer& dialog) {
        dialog.GetDlgItem<CDropComboBox>(CDialogApprovalSetTopExaminer::IDC_COMBO_USER)->SetWindowText(U("程诚"));
        dialog.GetDlgItem<QPushButton>(ChainChangeDialog::IDOK_BUTTON)->click();
    };
    boxes.clear();
    // Two calls follow each other here: the top approver is saved first, then the flow is started.
    // The fault hits the second, so the flow stays off while C stays at the top.
    DevService::Instance().InjectFault("/approvalUser/startApproval", "code", 31003, U("无法开启审批流"));
    WhenTopApproverDialogOpens(confirmC);
    Switch()->click();
    EXPECT_EQ(boxes, QStringList{U("无法开启审批流")});
    EXPECT_FALSE(Switch()->isChecked()) << "the service said no";
    EXPECT_EQ(g_AppUtility.m_nApprovalProcess, 0);
    EXPECT_EQ(Chart()->topLevelItem(0)->text(0), U("程诚")) << "the pool was reloaded with the new top approver";

    // C is the top approver now: the switch asks the service directly.
    Switch()->click();
    // No dialog is expected this time, and the fault was spent on the click before, so the same
    // route now succeeds.
    EXPECT_TRUE(Switch()->isChecked());
    EXPECT_FALSE(Exemption()->isChecked());
    EXPECT_FALSE(Exemption()->isEnabled());
    EXPECT_EQ(g_AppUtility.m_nApprovalProcess, 1);
}

TEST_F(ApprovalPage, TheExemptionAndTheFlowLockEachOther) {
    SetSwitchesOfService(false, false);
    page.RefreshPage();
    ASSERT_TRUE(Exemption()->isEnabled());
    // The lock works both ways: a checked exemption disables the flow switch, and clearing it
    // frees the switch again.
    Exemption()->click();
    EXPECT_TRUE(Exemption()->isChecked());
    EXPECT_FALSE(Switch()->isEnabled());
    Exemption()->click();
    EXPECT_TRUE(Switch()->isEnabled());

    // The exemption is saved through the same route as the flow switch, so this fault refuses the
    // next click on the exemption.
    DevService::Instance().InjectFault("/approvalUser/startApproval", "code", 31004, U("无权设置"));
    Exemption()->click();
    EXPECT_FALSE(Exemption()->isChecked()) << "back as it was";
    EXPECT_EQ(boxes, QStringList{U("无权设置")});
    EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::Critical});

    Switch()->click();  // on, with T at the top
    EXPECT_TRUE(Switch()->isChecked());
    EXPECT_FALSE(Exemption()->isEnabled());
    Switch()->click();
    EXPECT_FALSE(Switch()->isChecked());
    EXPECT_TRUE(Exemption()->isEnabled()) << "switching the flow off frees the exemption";
}

TEST_F(ApprovalPage, DropsBecomeChainChangesWithTheLevelOfTheirPlace) {
    page.RefreshPage();
    // One drop and the request it must send. Either card or dragged says where the drag starts,
    // but dragged names the moved member in both cases, so the checks after the drop can use it
    // alone.
    struct Case {
        const char* name;
        int card;      // 0: the chart member `dragged`
        int dragged;
        int target;    // 0: the cards
        const char* sent;
    };
    // The level sent is the number of approvers above the new place: below T it is 1, below B it
    // is 3, for B, A and T. A drop on the cards clears leader and level to 0. The ids newUid and
    // oldUid stay 0, because they are used when the top approver is replaced. The cases run on one
    // page, each on the chain the last one left.
    const Case cases[] = {
        {"card C onto the top approver", C, C, T, "userIds=2004 newUid=0 oldUid=0 leaderId=2001 level=1"},
        {"card D two levels down", D, D, B, "userIds=1001 newUid=0 oldUid=0 leaderId=2003 level=3"},
        {"B onto the cards", 0, B, 0, "userIds=2003 newUid=0 oldUid=0 leaderId=0 level=0"},
    };
    for (const Case& c : cases) {
        ChainMouse mouse = Mouse();
        if (c.card != 0) {
            ASSERT_TRUE(mouse.StartCardDrag(c.card)) << c.name;
        } else {
            mouse.StartTreeDrag(c.dragged, 100);
            ASSERT_TRUE(page.DragLayer()->IsDragging()) << c.name;
        }
        // The position is looked up at this point, after the drag has started, from the member's
        // place in the chart as it is now.
        mouse.DragTo(c.target != 0 ? mouse.OnItem(c.target) : mouse.OnPool());
        EXPECT_EQ(LastChange().join(" "), c.sent) << c.name;
        if (c.target != 0) {
            // Looked up by uid again, since the change reloads the members and an item pointer
            // from before the drop may no longer be valid.
            ASSERT_NE(Mouse().ItemOf(c.dragged), nullptr) << c.name;
            EXPECT_EQ(Chart()->GetSelectedItem(), Mouse().ItemOf(c.dragged)) << "the moved member is selected";
        } else {
            EXPECT_TRUE(CardUids().contains(c.dragged)) << "a card after the refresh";
        }
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ApprovalPage, TheCheckColumnAndSelectAllLeaveTheTopApproverOut) {
    page.RefreshPage();
    // Clicks either in the middle of the cell, where the box is, or 2 pixels from its right edge.
    // Both have to toggle the row.
    const auto clickCheckCell = [this](int uid, bool onTheBox) {
        const QRect cell = Cell(uid, 0);
        const QPoint at = onTheBox ? cell.center() : QPoint(cell.right() - 2, cell.center().y());
        QTest::mouseClick(Members()->viewport(), Qt::LeftButton, {}, at);
    };
    const auto checkedUids = [this] {
        QList<int> uids;
        for (int row = 0; row < Members()->GetItemCount(); ++row)
            if (Members()->GetCheck(row)) uids.append(int(Members()->GetItemData(row)));
        return uids;
    };
    // Each pass leaves nothing checked, so the second starts from the same state as the first.
    for (bool onTheBox : {true, false}) {
        clickCheckCell(T, onTheBox);
        EXPECT_TRUE(checkedUids().isEmpty()) << "the top approver is never checked";
        clickCheckCell(A, onTheBox);
        EXPECT_EQ(checkedUids(), QList<int>{A}) << onTheBox;
        clickCheckCell(A, onTheBox);
        EXPECT_TRUE(checkedUids().isEmpty()) << onTheBox;
    }
    for (int uid : {A, B, C}) clickCheckCell(uid, true);
    // With A, B and C checked, D is still missing. Checking D completes the four who can be
    // checked, and the header's box follows although T stays unchecked.
    EXPECT_FALSE(Members()->GetHeaderCheck());
    clickCheckCell(D, false);
    EXPECT_TRUE(Members()->GetHeaderCheck()) << "all but the top approver";

    CHeaderCtrlCl* header = Members()->GetHeaderCtrl();
    const QPoint onSelectAll(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
    // The header's box is checked at this point, so the first click clears all rows and the second
    // checks them again, leaving T out.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onSelectAll);
    EXPECT_FALSE(Members()->GetHeaderCheck());
    EXPECT_TRUE(checkedUids().isEmpty());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onSelectAll);
    EXPECT_TRUE(Members()->GetHeaderCheck());
    EXPECT_EQ(checkedUids(), (QList<int>{A, B, C, D}));
}

TEST_F(ApprovalPage, OnlyAClickOnThePreviewTextOpensThePreview) {
    page.RefreshPage();
    const QRect cell = Cell(B, 6);
    bool openedBeside = false;
    // WhenOpens does not fit here, since it counts a window that never opens as a failure. If the
    // preview does open by mistake, this timer fires in its event loop and closes it, so the test
    // fails instead of hanging.
    QTimer::singleShot(0, [&] {
        const auto open = qobject_cast<CDialogShowApprovalProcess*>(QApplication::activeModalWidget());
        openedBeside = open != nullptr;
        if (open != nullptr) open->reject();
    });
    QTest::mouseClick(Members()->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 2, cell.center().y()));
    // The timer's lambda refers to local variables, so it has to run before the test ends and
    // before openedBeside is read.
    QCoreApplication::processEvents();  // the check runs here when nothing opened
    EXPECT_FALSE(openedBeside);

    bool opened = false;
    // The click comes back after the preview was closed, so opened already has its final value in
    // the check below.
    WhenOpens<CDialogShowApprovalProcess>([&](CDialogShowApprovalProcess& preview) {
        opened = true;
        preview.reject();
    });
    QTest::mouseClick(Members()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_TRUE(opened);
}

TEST_F(ApprovalPage, TheChartsMenuOffersMakingTopApproverBelowTheTopOnly) {
    page.RefreshPage();
    ChainMouse mouse = Mouse();
    struct Case {
        int uid;
        QStringList entries;
    };
    const Case cases[] = {{T, {U("替换审批者"), U("详细信息")}},
                          {B, {U("替换审批者"), U("设置为最高审批者"), U("详细信息")}}};
    for (const Case& c : cases) {
        QStringList entries;
        // The texts are read while the menu is open, then the menu is closed so that the click can
        // return. No entry is triggered, which leaves the chain the same for the second case.
        WhenOpens<QMenu>([&](QMenu& menu) {
            for (const QAction* action : menu.actions()) entries.append(action->text());
            menu.close();
        });
        QTest::mouseClick(Chart()->viewport(), Qt::RightButton, {}, OnLabel(c.uid));
        EXPECT_EQ(entries, c.entries) << c.uid;
        // The right click also selects the member, so the menu's entries and the selection refer
        // to the same person.
        EXPECT_EQ(Chart()->GetSelectedItem(), mouse.ItemOf(c.uid));
    }

    WhenOpens<QMenu>([](QMenu& menu) {
        // Entry 1 makes the member the top approver. That holds for A, who is below the top; in
        // the top approver's shorter menu, index 1 is the details entry.
        menu.setActiveAction(menu.actions()[1]);
        QTest::keyClick(&menu, Qt::Key_Return);
    });
    QTest::mouseClick(Chart()->viewport(), Qt::RightButton, {}, OnLabel(A));
    // Replacing the top approver sends the new and the old one, 2002 for 2001, with an empty list
    // of user ids, unlike the drops, which name the moved member there.
    EXPECT_EQ(LastChange().join(" "), "userIds= newUid=2002 oldUid=2001 leaderId=0 level=2");
    ASSERT_TRUE(WaitUntil([&] { return Chart()->topLevelItemCount() == 1 && Chart()->topLevelItem(0)->text(0) == U("安然"); }));
    EXPECT_EQ(Chart()->GetSelectedItem(), Mouse().ItemOf(A)) << "the changed member is selected";
}

TEST_F(ApprovalPage, ADoubleClickOnARowOpensTheMembersDetails) {
    page.RefreshPage();
    QString shown;
    WhenOpens<CDlgSysManageApprovalUserDetailed>([&](CDlgSysManageApprovalUserDetailed& dialog) {
        // The name is copied while the dialog is open, because its label cannot be counted on
        // after the dialog was closed. If no dialog opens, shown stays empty and the comparison
        // fails.
        shown = dialog.GetDlgItem<QLabel>(CDlgSysManageApprovalUserDetailed::IDC_STATIC_NAME)->text();
        dialog.reject();
    });
    QTest::mouseDClick(Members()->viewport(), Qt::LeftButton, {}, Cell(B, 1).center());
    EXPECT_EQ(shown, U("白雪"));
    EXPECT_TRUE(RequestsTo("/approvalUser/setLeaderIdAndlevel").isEmpty());
}

TEST_F(ApprovalPage, TheLevelCellChangesOnlyThatMembersLevel) {
    page.RefreshPage();
    // The item pointer and the number of pool requests are kept to show later that a new level
    // changes the cell in place. A reload would raise the count, and a redraw would give B another
    // item.
    QTreeWidgetItem* chartItem = Mouse().ItemOf(B);
    const qsizetype poolRequests = RequestsTo("/approvalUser/usersPool").size();
    QTest::mouseClick(Members()->viewport(), Qt::LeftButton, {}, Cell(B, 5).center());
    auto* editor = page.GetDlgItem<QComboBox>(Page::IDC_COMBO_LEVEL_EDITOR);
    ASSERT_TRUE(editor->isVisible());
    // The choices run from 0 to the number of approvers above the member: B has A and T, so 0 to
    // 2.
    EXPECT_EQ(Entries(editor), (QStringList{U("0级"), U("1级"), U("2级")})) << "B has two approvers";
    EXPECT_EQ(editor->currentText(), U("1级"));

    PickInList(editor, "1级");
    EXPECT_TRUE(RequestsTo("/approvalUser/setLeaderIdAndlevel").isEmpty()) << "the present level";
    PickInList(editor, "2级");
    // The leader is sent along unchanged, A with 2002, so that the call alters nothing but the
    // level.
    EXPECT_EQ(LastChange().join(" "), "userIds=2003 newUid=0 oldUid=0 leaderId=2002 level=2");
    EXPECT_EQ(Cells(B)[4], U("2级"));
    EXPECT_EQ(page.Pool().FindUserById(B)->level, 2);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(RequestsTo("/approvalUser/usersPool").size(), poolRequests) << "no reload";
    EXPECT_EQ(Mouse().ItemOf(B), chartItem) << "no redraw";

    QTest::mouseClick(Members()->viewport(), Qt::LeftButton, {}, Cell(T, 5).center());
    EXPECT_FALSE(editor->isVisible()) << "the top approver's \"——\"";
    QTest::mouseClick(Members()->viewport(), Qt::LeftButton, {}, Cell(C, 5).center());
    EXPECT_FALSE(editor->isVisible()) << "an outsider has no level";
}

}  // namespace

namespace {

// Types into the approver editor as the user does, over what it shows.
void TypeInto(CDropComboBox* editor, const QString& text) {
    // Typing opens the editor's list. It is closed again because an open popup would take the next
    // click, which is meant for the page.
    Type(editor, text);
    editor->hidePopup();
}

QStringList Sorted(QStringList texts) {
    texts.sort();
    return texts;
}

TEST_F(ApprovalPage, TheApproverEditorOffersOnlyWhoMayApproveTheMember) {
    page.RefreshPage();
    auto* editor = page.GetDlgItem<CDropComboBox>(Page::IDC_COMBO_APPROVER_EDITOR);
    QTest::mouseClick(Members()->viewport(), Qt::LeftButton, {}, Cell(B, 4).center());
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->GetWindowText(), U("安然"));
    // The order of the names is not part of the check, so both sides are sorted. B itself is not
    // offered.
    EXPECT_EQ(Sorted(Entries(editor)), Sorted({U("唐总"), U("安然")}));

    TypeInto(editor, U("唐"));
    EXPECT_EQ(Entries(editor), QStringList{U("唐总")}) << "the typing filter";
    // Clicking another cell takes two steps: the text left in B's editor is committed first, and
    // the part of a name is refused with a message, then the same editor opens for A.
    QTest::mouseClick(Members()->viewport(), Qt::LeftButton, {}, Cell(A, 4).center());
    EXPECT_EQ(boxes, QStringList{U("审批者不在审批流程中，请重新设置")}) << "leaving the editor commits it";
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->GetWindowText(), U("唐总"));
    EXPECT_EQ(Entries(editor), QStringList{U("唐总")}) << "A and B, below it, are left out";
    // This part occurs in 安然, which was offered for B but is not offered for A. The list keeps A's
    // own candidate, and the names loaded for B do not come back.
    TypeInto(editor, U("然"));
    EXPECT_EQ(Entries(editor), QStringList{U("唐总")}) << "nothing is left from B's names";
    EXPECT_TRUE(RequestsTo("/approvalUser/setLeaderIdAndlevel").isEmpty());

    QTest::mouseClick(Members()->viewport(), Qt::LeftButton, {}, Cell(T, 4).center());
    EXPECT_FALSE(editor->isVisible()) << "the top approver's \"——\"";
}

TEST_F(ApprovalPage, TheApproverEditorSendsOnlyANewApproverInTheChain) {
    page.RefreshPage();
    auto* editor = page.GetDlgItem<CDropComboBox>(Page::IDC_COMBO_APPROVER_EDITOR);
    // One text confirmed with Enter in a member's approver cell. A null message stands for no box
    // and a null change for no request, so a case with both null must do nothing at all.
    struct Case {
        const char* what;
        int uid;
        const char* typed;  // nullptr: nothing typed
        const char* message;
        const char* change;  // nullptr: nothing sent
        bool editorKept;
    };
    // The order matters, because all cases share one page. B has to be below A while the present
    // approver and the subordinate are tried; after that B moves to T and then leaves the chain.
    // An empty text counts as clearing the approver just when something was typed before: C's
    // untouched editor sends nothing and stays open.
    const Case cases[] = {
        {"empty and never typed into", C, nullptr, nullptr, nullptr, true},
        {"the present approver", B, "安然", nullptr, nullptr, false},
        {"the member itself", B, "白雪", "审批人与被审批人不能为同一人", nullptr, false},
        {"a subordinate", A, "白雪", "直属上级不能为选中员工下属或自己", nullptr, false},
        {"a chart member", B, "唐总", nullptr, "userIds=2003 newUid=0 oldUid=0 leaderId=2001 level=1", false},
        {"cleared after typing", B, "", nullptr, "userIds=2003 newUid=0 oldUid=0 leaderId=0 level=0", false},
        {"not in the chain", A, "程诚", "审批者不在审批流程中，请重新设置", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // Counted before the click on the cell, so a request caused by leaving the editor of the
        // case before would show up as well.
        const qsizetype sent = RequestsTo("/approvalUser/setLeaderIdAndlevel").size();
        QTest::mouseClick(Members()->viewport(), Qt::LeftButton, {}, Cell(c.uid, 4).center());
        ASSERT_TRUE(editor->isVisible());
        // Typing opens the editor's list, which passes the Enter on to the edit part.
        if (c.typed != nullptr) Type(editor, U(c.typed));
        QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(boxes, c.message ? QStringList{U(c.message)} : QStringList{});
        EXPECT_EQ(RequestsTo("/approvalUser/setLeaderIdAndlevel").size(), sent + (c.change ? 1 : 0));
        if (c.change) {
            EXPECT_EQ(LastChange().join(" "), c.change);
            EXPECT_EQ(Chart()->GetSelectedItem(), Mouse().ItemOf(c.uid)) << "the changed member is selected";
        }
        EXPECT_EQ(editor->isVisible(), c.editorKept);
    }
    EXPECT_TRUE(CardUids().contains(B)) << "cleared, B left the chain";
}

TEST_F(ApprovalPage, BatchSetsTheCheckedMembersInRowOrder) {
    page.RefreshPage();
    auto* batch = page.GetDlgItem<QWidget>(Page::IDC_BUTTON_BATCH);
    // Nothing is checked yet, so the button answers with a warning, and no request goes out.
    QTest::mouseClick(batch, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{U("请选择批量设置的成员")});
    EXPECT_EQ(icons, QList<QMessageBox::Icon>{QMessageBox::Warning});
    EXPECT_TRUE(RequestsTo("/approvalUser/setLeaderIdAndlevel").isEmpty());

    // D is checked before C, but the request has to follow the rows and not the order of the
    // clicks: C stands above D, which gives userIds=2004,1001.
    for (int uid : {D, C}) QTest::mouseClick(Members()->viewport(), Qt::LeftButton, {}, Cell(uid, 0).center());
    QList<int> chosen;  // the checked rows from the top of the list
    for (int uid : ListedUids())
        if (uid == C || uid == D) chosen.append(uid);
    ASSERT_EQ(chosen.size(), 2);
    for (int uid : chosen) ASSERT_TRUE(Members()->GetCheck(int(ListedUids().indexOf(uid)))) << uid;
    // The log also holds the calls of the first refresh. Starting from its present length leaves
    // just the calls of the batch: one change for both members together and one reload.
    const qsizetype logged = DevService::Instance().Log().size();
    WhenOpens<CDialogApprovalBatchManagement>([](CDialogApprovalBatchManagement& dialog) {
        PickInList(dialog.GetDlgItem<CDropComboBox>(CDialogApprovalBatchManagement::IDC_COMBO_SUPERIOR), "安然");
        PickInList(dialog.GetDlgItem<QComboBox>(CDialogApprovalBatchManagement::IDC_COMBO_LEVEL), "2级");
        dialog.GetDlgItem<QPushButton>(ChainChangeDialog::IDOK_BUTTON)->click();
    });
    QTest::mouseClick(batch, Qt::LeftButton);
    EXPECT_EQ(LastChange().join(" "),
              QString("userIds=%1,%2 newUid=0 oldUid=0 leaderId=2002 level=2").arg(chosen[0]).arg(chosen[1]));
    QStringList routes;
    const QJsonArray log = DevService::Instance().Log();
    for (qsizetype entry = logged; entry < log.size(); ++entry) routes.append(log[entry]["route"].toString());
    EXPECT_EQ(routes, (QStringList{"/approvalUser/setLeaderIdAndlevel", "/approvalUser/usersPool"}));
    EXPECT_EQ(Cells(C)[3], U("安然"));
    EXPECT_EQ(Cells(D)[3], U("安然"));
    EXPECT_EQ(Chart()->GetSelectedItem(), nullptr) << "several members moved";
}

TEST_F(ApprovalPage, OtherClicksAndHidingThePageHideTheCellEditors) {
    page.RefreshPage();
    auto* approverEditor = page.GetDlgItem<QWidget>(Page::IDC_COMBO_APPROVER_EDITOR);
    auto* levelEditor = page.GetDlgItem<QWidget>(Page::IDC_COMBO_LEVEL_EDITOR);
    // Places outside the two editor columns: the tree's corner, the chart, the page's own
    // background and a cell that cannot be edited, and finally the page going away.
    const std::function<void()> otherClicks[] = {
        [&] { QTest::mouseClick(OrgTree()->viewport(), Qt::LeftButton, {}, QPoint(2, 2)); },
        [&] { QTest::mouseClick(Chart()->viewport(), Qt::LeftButton, {}, OnLabel(T)); },
        [&] { QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(2, page.height() - 2)); },
        [&] { QTest::mouseClick(Members()->viewport(), Qt::LeftButton, {}, Cell(B, 2).center()); },
        [&] { page.hide(); },
    };
    for (const auto& click : otherClicks) {
        for (int column : {4, 5}) {
            // Needed after the last entry, which hides the page; for the others the page is
            // visible already.
            page.show();
            QTest::mouseClick(Members()->viewport(), Qt::LeftButton, {}, Cell(A, column).center());
            QWidget* editor = column == 4 ? approverEditor : levelEditor;
            ASSERT_TRUE(editor->isVisible()) << column;
            EXPECT_FALSE((column == 4 ? levelEditor : approverEditor)->isVisible()) << "one editor at a time";
            click();
            page.show();
            // The page is shown again first, and isHidden is asked instead of isVisible: a child
            // of a hidden page is never visible, but isHidden tells that the editor itself was
            // hidden and did not come back with the page.
            EXPECT_TRUE(editor->isHidden()) << column;
        }
    }
    EXPECT_TRUE(RequestsTo("/approvalUser/setLeaderIdAndlevel").isEmpty()) << "the approver was left as it was";
}

TEST_F(ApprovalPage, TheTreesShowTheirPictures) {
    page.RefreshPage();
    for (const CTreeCtrl* tree : {OrgTree(), Chart()}) {
        // An empty tree would pass the loop below without checking a single picture.
        ASSERT_GT(tree->topLevelItemCount(), 0);
        // The iterator visits the items at all depths. It takes a tree that is not const, hence
        // the cast; nothing is changed through it.
        for (QTreeWidgetItemIterator it(const_cast<CTreeCtrl*>(tree)); *it; ++it)
            EXPECT_FALSE((*it)->icon(0).pixmap(24).isNull()) << (*it)->text(0).toStdString();
    }
    const QIcon folder = OrgTree()->topLevelItem(0)->icon(0);
    EXPECT_NE(folder.pixmap(24, QIcon::Selected).toImage(), folder.pixmap(24, QIcon::Normal).toImage())
        << "the selected node's folder is open";
}

}  // namespace
