// The approver's form tree in the approval page over real HTTP: months and
// their forms, icons, failures, the name query and the loader worker.
#include "ApprovalAreaTest.h"

#include <CViewReimApprovalReimDetail.h>
#include <CViewReimApprovalReimDetailFee.h>

#include <QElapsedTimer>
#include <QTimer>

namespace {

using Icons = CViewReimApprovalTree::ItemImages;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class ApprovalTree : public ApprovalArea {
protected:
    // Reads the bid from the bill the fee pane holds, so tests compare what the right-hand side
    // really shows and not what the tree has selected.
    int ShownBid() const { return reim->m_pDetailView->m_pFeeView->m_bill.bid; }
    // Waits for the loads the click starts, so the caller can check the tree on its next line.
    void Query(const QString& text) {
        tree->m_editQuery.setText(text);
        QTest::mouseClick(&tree->m_btnQuery, Qt::LeftButton);
        WaitForLoads();
    }
};

}  // namespace

TEST_F(ApprovalTree, WithoutMonthsOnlyTheRootShowsAndNothingIsLoaded) {
    // The forms are taken away before the area is opened, because opening it is what fetches the
    // months.
    DevService::Instance().SetData({{"forms", QJsonArray()}});
    OpenArea();
    EXPECT_EQ(tree->m_tree.topLevelItemCount(), 1);
    EXPECT_EQ(Root()->text(0), U("全部数据"));
    EXPECT_EQ(Root()->childCount(), 0);
    EXPECT_EQ(tree->m_tree.GetSelectedItem(), nullptr);
    // With no month to choose, the request for a month's rows must not go out at all.
    EXPECT_EQ(CountOf("/approvalUser/getMyApprovalData"), 0);
    EXPECT_EQ(reim->m_nShowMode, CViewReimApprovalReim::kShowNothing);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ApprovalTree, FailingMonthsShowTheMessageAndTheRootAlone) {
    DevService::Instance().InjectFault("/approvalUser/getApprovalTimeNode", "code", 7, U("审批目录暂不可用"));
    OpenArea();
    // Asserted, because the next two lines index the first box.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("审批目录暂不可用"));
    EXPECT_EQ(boxes[0].caption, "Corvanta");
    EXPECT_EQ(Root()->childCount(), 0);
    EXPECT_EQ(CountOf("/approvalUser/getMyApprovalData"), 0);
}

TEST_F(ApprovalTree, MonthsShowRefusedWaitingAndPassedFormsAndCountTheUndecided) {
    // The last argument is the approval status. All three dates lie in May 2024, so -1, 3 and 2
    // meet under one month and can be told apart there.
    DevService::Instance().SetData({{"forms", QJsonArray{PlantedForm(801, U("五月拒绝"), "2024-05-20 09:00:00", -1),
                                                         PlantedForm(802, U("五月其他"), "2024-05-19 09:00:00", 3),
                                                         PlantedForm(803, U("五月通过"), "2024-05-18 09:00:00", 2)}}});
    OpenArea();
    QTreeWidgetItem* month = Child("2024-05");
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(Texts(month), (QStringList{U("五月拒绝"), U("五月通过")})) << "status 3 is not shown";
    // The first number is the icon shown at the item. For forms the tests expect 2 waiting, 3
    // refused and 4 passed; for folders 0 closed and 5 open, or 6 and 7 when something waits
    // inside. The third number is 5 or 7 for folders whether open or closed, and -1 for forms.
    EXPECT_EQ(Images(month->child(0)), (Icons{3, 3, -1}));
    EXPECT_EQ(Images(month->child(1)), (Icons{4, 4, -1}));
    EXPECT_EQ(tree->m_vecTimeNodes[0].wait, 1) << "the service counted none, the refused one waits";
    EXPECT_EQ(Images(month), (Icons{7, 7, 7}));

    // A row of status 0 is neither shown nor counted either.
    QJsonArray rows;
    // Row 804 has to be dropped and row 803 stays. The refused 801 is missing from this reply, so
    // the wait count falls from 1 to 0 and the folder changes from 7 to 5.
    for (const auto& [bid, status] : {std::pair{804, 0}, std::pair{803, 2}})
        rows.append(QJsonObject{{"bid", bid}, {"billName", QString::number(bid)}, {"approvalStatus", status},
                                {"subTime", "2024-05-18 09:00:00.0"}});
    DevService::Instance().InjectReply("/approvalUser/getMyApprovalData",
                                       QJsonObject{{"code", 0}, {"msg", "ok"}, {"data", QJsonObject{{"resultList", rows}}}});
    // LoadNodeForms takes no arguments: the month to load and the choice to make afterwards are
    // read from these two members, so both have to be set before the call.
    tree->m_hLoadItem = month;
    tree->m_bSelectAfterLoad = 0;  // as when the month is opened: no choosing, no second fetch
    // The result 1 means that the rows differed and the month was rebuilt; the next test gets 0
    // for unchanged rows.
    EXPECT_EQ(tree->LoadNodeForms(), 1);
    tree->m_bSelectAfterLoad = 1;
    EXPECT_EQ(Texts(month), (QStringList{"803"}));
    EXPECT_EQ(tree->m_vecTimeNodes[0].wait, 0);
    EXPECT_EQ(Images(month), (Icons{5, 5, 5}));
}

TEST_F(ApprovalTree, UnchangedRowsKeepItemsSelectionAndIconsAndAFailedLoadKeepsThemToo) {
    OpenArea();
    ClickItem(FormItem(kWaitingForm));
    ASSERT_EQ(ShownBid(), kWaitingForm);
    QTreeWidgetItem* month = Child("2024-03");
    // The item pointers are kept, not the texts. A rebuild with equal rows would give the same
    // texts, but only untouched items give the same pointers.
    const QList<QTreeWidgetItem*> children{month->child(0), month->child(1)};
    const Icons icons = Images(month);
    // Counted after the waiting form was opened, so any further request would come from the
    // refused choice below.
    const int loads = CountOf("/reimbillManage/getReimByBid");

    tree->m_hLoadItem = month;
    EXPECT_EQ(tree->LoadNodeForms(), 0);
    EXPECT_EQ((QList<QTreeWidgetItem*>{month->child(0), month->child(1)}), children);
    EXPECT_EQ(tree->m_tree.GetSelectedItem(), FormItem(kWaitingForm));
    EXPECT_EQ(Images(month), icons);

    // Choosing the other form while the month cannot be fetched: nothing opens.
    DevService::Instance().InjectFault("/approvalUser/getMyApprovalData", "code", 9, U("失败"));
    // A click on a form fetches its month's rows first, and the form is opened only when that
    // works. Here it fails, so neither the items nor the right-hand side may change.
    ClickItem(FormItem(3001));
    EXPECT_EQ((QList<QTreeWidgetItem*>{month->child(0), month->child(1)}), children);
    EXPECT_EQ(Images(month), (Icons{5, 5, 5})) << "the plain folder";
    EXPECT_EQ(ShownBid(), kWaitingForm) << "the right-hand side stays";
    EXPECT_EQ(CountOf("/reimbillManage/getReimByBid"), loads);
    // A month's rows fail silently, unlike the month list itself and a query, which both show a
    // box.
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ApprovalTree, IconsFollowExpandingCollapsingAndDoubleClicks) {
    OpenArea();
    struct Step {
        const char* item;
        const char* action;
        Icons after;
    };
    // The steps build on each other. 2024-03 is expanded by the fourth step, so its double click
    // closes it to 6; 2024-02 was collapsed by the second, so its double click opens it to 5. The
    // third number stays the same throughout for a given item.
    const Step steps[] = {
        {"2024-02", "expand", {5, 5, 5}},   {"2024-02", "collapse", {0, 0, 5}}, {"2024-03", "collapse", {6, 6, 7}},
        {"2024-03", "expand", {7, 7, 7}},   {"root", "collapse", {0, 0, 5}},    {"root", "double", {5, 5, 5}},
        {"2024-03", "double", {6, 6, 7}},   {"2024-02", "double", {5, 5, 5}},
    };
    for (const Step& step : steps) {
        QTreeWidgetItem* item = QString(step.item) == "root" ? Root() : Child(step.item);
        ASSERT_NE(item, nullptr) << step.item;
        const QString action = step.action;
        if (action == "expand") {
            tree->m_tree.expandItem(item);
        } else if (action == "collapse") {
            tree->m_tree.collapseItem(item);
        } else {
            // The click is aimed at a viewport position, so the item has to be scrolled into view
            // before its rectangle is taken.
            tree->m_tree.scrollToItem(item);
            const QPoint point = tree->m_tree.visualItemRect(item).center();
            QTest::mouseClick(tree->m_tree.viewport(), Qt::LeftButton, {}, point);  // a double click starts as a click
            QTest::mouseDClick(tree->m_tree.viewport(), Qt::LeftButton, {}, point);
        }
        EXPECT_EQ(Images(item), step.after) << step.item << " " << step.action;
    }
}

TEST_F(ApprovalTree, QueryShowsMatchesKeepsStoredRowsOnFailureAndFollowsAChangedResult) {
    OpenArea();
    const QStringList months = Texts(Root());

    Query(U("不存在"));
    // The mode is on although the months still show, so the mode alone does not tell whether the
    // tree holds results.
    EXPECT_EQ(tree->m_bQueryMode, 1);
    EXPECT_EQ(Texts(Root()), months) << "nothing found, nothing stored: the months stay";

    Query(U("三月"));
    EXPECT_EQ(Texts(Root()), (QStringList{U("三月差旅报销"), U("三月客户招待")}));
    EXPECT_EQ(Images(Child(U("三月客户招待"))).image, 2);
    EXPECT_EQ(Images(Child(U("三月差旅报销"))).image, 4);
    EXPECT_EQ(ShownBid(), 3001) << "the first result is chosen and opened";

    // A query uses the same route as a month's rows, but here the failure is reported in a box and
    // the two earlier results stay.
    DevService::Instance().InjectFault("/approvalUser/getMyApprovalData", "code", 9, U("查询失败"));
    Query(U("三月"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("查询失败"));
    EXPECT_EQ(boxes[0].caption, "Corvanta");
    EXPECT_EQ(Texts(Root()), (QStringList{U("三月差旅报销"), U("三月客户招待")}));

    // The waiting form is passed meanwhile: choosing it finds the changed result.
    QString message;
    // Agreed through the client and not through the pane, so the tree knows nothing of it and
    // still shows icon 2 until the click below fetches again.
    ASSERT_EQ(g_ServiceClient.Agree(kWaitingForm, "", message), 0) << message.toStdString();
    QTreeWidgetItem* before = Child(U("三月客户招待"));
    ClickItem(before);
    // Looked up afresh, because a changed result may replace the items; the earlier pointer must
    // not be used after the click.
    QTreeWidgetItem* after = Child(U("三月客户招待"));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(tree->m_tree.GetSelectedItem(), after);
    EXPECT_EQ(Images(after).image, 4);
    EXPECT_EQ(ShownBid(), kWaitingForm);
    EXPECT_EQ(reim->m_pDetailView->m_pFeeView->m_bill.reimbursementState, 2);

    // "退出" and Enter in an empty box both bring the months back.
    QTest::mouseClick(&tree->m_btnExitQuery, Qt::LeftButton);
    WaitForLoads();
    EXPECT_EQ(tree->m_bQueryMode, 0);
    EXPECT_EQ(Texts(Root()), months);
    // The exit button has already ended the query, so a new one is needed before Enter in the
    // empty box has anything to leave.
    Query(U("三月"));
    tree->m_editQuery.clear();
    QTest::keyClick(&tree->m_editQuery, Qt::Key_Return);
    WaitForLoads();
    EXPECT_EQ(tree->m_bQueryMode, 0);
    EXPECT_EQ(Texts(Root()), months);
}

TEST_F(ApprovalTree, DecisionReloadsTheMonthOnAWorkerWithoutHoldingTheInterface) {
    OpenArea();
    ClickItem(FormItem(kWaitingForm));
    ASSERT_EQ(ShownBid(), kWaitingForm);
    QString message;
    // Decided before the hold is set, so the service already has the new status and only the
    // fetching of the rows is slow.
    ASSERT_EQ(g_ServiceClient.Agree(kWaitingForm, "", message), 0);
    DevService::Instance().InjectHold("/approvalUser/getMyApprovalData", 2000);

    QElapsedTimer clock;
    clock.start();
    QList<qint64> ticks;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks.append(clock.elapsed()); });
    timer.start();
    // The call has to return within 100 ms although the reply takes 2000 ms, which is possible
    // only if the fetch does not run in the caller.
    tree->ReloadAfterDecision(kWaitingForm);
    const qint64 returned = clock.elapsed();
    EXPECT_LT(returned, 100);
    EXPECT_EQ(Images(FormItem(kWaitingForm)).image, 2) << "not rebuilt before the rows arrive";

    ASSERT_TRUE(WaitUntil([this] { return Images(FormItem(kWaitingForm)).image == 4; }, 10000));
    timer.stop();
    EXPECT_GE(clock.elapsed(), 1900) << "the rows came after the hold";
    qint64 latest = 0, worst = 0;
    // Finds the longest gap between ticks, the first one measured from the start of the clock.
    // Ticks at 20, 40 and 240 give gaps of 20, 20 and 200, so the worst is 200 and still passes.
    for (const qint64 tick : ticks) {
        if (tick > 1900) break;  // the hold is over: the rebuild's own calls follow
        worst = std::max(worst, tick - latest);
        latest = tick;
    }
    EXPECT_LT(worst, 220) << "a 20 ms timer at most 200 ms late while the worker waits";
    // Without any ticks the worst gap would stay 0 and pass, so their number is checked too; 2000
    // ms at 20 ms leaves room for about 100.
    EXPECT_GT(ticks.size(), 20);
    EXPECT_EQ(tree->m_tree.GetSelectedItem(), FormItem(kWaitingForm)) << "the decided form chosen again";
    EXPECT_EQ(ShownBid(), kWaitingForm);
}

TEST_F(ApprovalTree, AWorkerStillFetchingWhenTheViewGoesIsWaitedForAndItsRowsDropped) {
    OpenArea();
    DevService::Instance().InjectHold("/approvalUser/getMyApprovalData", 1500);
    tree->ReloadAfterDecision(kWaitingForm);
    // The fetch must be under way before the window goes, otherwise there would be nothing to wait
    // for.
    ASSERT_EQ(tree->RunningLoads(), 1);
    QElapsedTimer clock;
    clock.start();
    frame.reset();  // the page and its tree go with the main window
    // The bound lies below the 1500 ms hold because part of the hold may have passed before the
    // clock was started.
    EXPECT_GE(clock.elapsed(), 1000) << "the fetch was waited for";
    // Delivers whatever was queued while the window was being destroyed; a handler still using the
    // tree would fail here.
    QCoreApplication::processEvents();  // the handed-over rows find no view
}
