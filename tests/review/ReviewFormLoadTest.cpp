// A selected form is read once and handed to every pane in order; anything
// else, and a failed read, hands them an empty form.
#include "ReviewTest.h"

namespace {

const QString kRoot = U("员工报销单");
const QString kCompany = U("示例科技有限公司");

// What the recording panes note when the tree empties them.
const QStringList kReset{"CViewExpenseManageTitle.SetTitleText()",
                         "CViewExpenseManageTitle.SetExamineCount(0)",
                         "CViewExpenseManageTitle.SetStamp(-1)",
                         "CViewExpenseManageTitle.SetBill(-1,0)",
                         "CViewExpenseManageCheckResult.SetBill(-1,1)",
                         "CViewExpenseManageCheckResult.SetLocked(1)",
                         "CViewExpenseManageMainTable.SetBill(-1)",
                         "CViewReimApprovalReimDetailProcess.LoadApprovalProcess(-1)"};

}  // namespace

// Records the calls the panes receive while forms are selected in the tree. The list is checked
// through its own members, as it does not appear among the recorded calls.
class ReviewFormLoad : public ReviewTest {
protected:
    void SetUp() override {
        ReviewTest::SetUp();
        // Form 601 is in state 2 and has two invoices; form 602 is in state 4 and has one. The
        // differing counts and states show which form a pane was given.
        SetForms({Form(601, "差旅a", 1, 2), Form(602, "差旅b", 1, 4)},
                 {FormInvoice(7001, 601), FormInvoice(7002, 601, 4), FormInvoice(7003, 602, 4)});
        OpenWorkArea();
        // Selecting the month starts loads of its own. They must be finished before the records
        // are cleared, or their calls and requests would be counted in the tests.
        Tree()->m_treeMonths.SelectItem(Node({kRoot, kCompany, "2022-5"}));
        ASSERT_TRUE(MonthLoadsDone());
        ForgetCalls();
        ForgetRequests();
    }
    void Select(const QStringList& path) { Tree()->m_treeMonths.SelectItem(Node(path)); }
};

TEST_F(ReviewFormLoad, AFormIsReadOnceAndHandedToThePanesInOrder) {
    struct Case {
        const char* form;
        int bid;
        int state;
        int invoices;
        bool locked;
    };
    // The state decides the lock: state 2 leaves the verdict pane open, and state 4 locks it.
    const Case cases[] = {{"差旅a", 601, 2, 2, false}, {"差旅b", 602, 4, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        ForgetCalls();
        ForgetRequests();
        Select({kRoot, kCompany, "2022-5", U(c.form)});
        const QList<QJsonObject> reads = RequestsTo("/reimbillManage/getReimByBid");
        // Several panes need the form, yet it may be read only once and then passed around.
        ASSERT_EQ(reads.size(), 1);
        EXPECT_EQ(Field(reads[0], "bid"), QString::number(c.bid));
        const QString bid = QString::number(c.bid);
        // The whole list is compared, so a changed order, a missing call or an additional one
        // fails the test. The verdict pane gets the form first, then loses its old marks, and only
        // then is locked or unlocked.
        EXPECT_EQ(calls, QStringList({"CViewExpenseManageTitle.SetTitleText(" + U(c.form) + ")",
                                      QStringLiteral("CViewExpenseManageTitle.SetStamp(%1)").arg(c.state),
                                      "CViewExpenseManageTitle.SetExamineCount(1)",
                                      QStringLiteral("CViewExpenseManageTitle.SetBill(%1,%2)").arg(bid).arg(c.invoices),
                                      "CViewExpenseManageCheckResult.SetBill(" + bid + ",1)",
                                      "CViewExpenseManageCheckResult.ClearReviewMarks",
                                      QStringLiteral("CViewExpenseManageCheckResult.SetLocked(%1)").arg(c.locked),
                                      "CViewReimApprovalReimDetailProcess.LoadApprovalProcess(" + bid + ")",
                                      "CViewExpenseManageMainTable.SetBill(" + bid + ")"}));
        EXPECT_EQ(List()->m_bill.bid, c.bid);
        EXPECT_EQ(List()->m_list.GetItemCount(), c.invoices);
        EXPECT_TRUE(List()->m_list.isVisible());
        EXPECT_EQ(Pane("CViewExpenseManageMainTable")->forms.last().userName, U("李四")) << "the whole form";
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ReviewFormLoad, TheRootOrACompanyEmptiesEveryPane) {
    // A form is selected first, so that the panes hold something that has to be emptied. It is
    // selected again at the end of each round for the next path.
    Select({kRoot, kCompany, "2022-5", U("差旅a")});
    for (const QStringList& path : {QStringList{kRoot}, QStringList{kRoot, kCompany}}) {
        SCOPED_TRACE(path.join('/').toStdString());
        ForgetCalls();
        Select(path);
        // Emptying passes the id -1 and locks the verdict pane, so no verdict can be given without
        // a form.
        EXPECT_EQ(calls, kReset);
        EXPECT_EQ(List()->m_bill.bid, -1);
        EXPECT_FALSE(List()->m_list.isVisible());
        EXPECT_EQ(List()->m_list.GetItemCount(), 0);
        Select({kRoot, kCompany, "2022-5", U("差旅a")});
    }
}

// A form waiting for review must not reach the verdict pane unlocked with
// none of its invoices when the read failed.
TEST_F(ReviewFormLoad, AFailedReadShowsTheServicesMessageAndEmptiesThePanes) {
    // The fault makes the reading fail although the form exists in the tree. The service's own
    // text is shown, followed by the same calls as for a node without a form.
    DevService::Instance().InjectFault("/reimbillManage/getReimByBid", "code", 31001, U("报销单不存在"));
    Select({kRoot, kCompany, "2022-5", U("差旅a")});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("报销单不存在"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].caption, "Corvanta");
    EXPECT_EQ(calls, kReset);
    // The comparison above already implies this. It is spelled out because unlocking is the one
    // call that must not happen after a failed read.
    EXPECT_FALSE(calls.contains("CViewExpenseManageCheckResult.SetLocked(0)"));

    // The same in the query tree.
    CViewExpenseManageTree* tree = Tree();
    tree->m_editQuery.setText(U("差旅"));
    QTest::mouseClick(&tree->m_btnQuery, Qt::LeftButton);
    ASSERT_TRUE(tree->m_bQueryMode);
    // The query itself may have called the panes, so the records are cleared before the form is
    // selected in its result.
    ForgetCalls();
    boxes.clear();
    // The fault is injected anew for this second reading.
    DevService::Instance().InjectFault("/reimbillManage/getReimByBid", "code", 31001, U("报销单不存在"));
    // The query tree has a root with a different caption, so the path differs and the tree to
    // search is passed along.
    tree->m_treeQuery.SelectItem(Node({U("员工报销单(查询)"), kCompany, "2022-5", U("差旅a")}, &tree->m_treeQuery));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("报销单不存在"));
    EXPECT_EQ(calls, kReset);
}
