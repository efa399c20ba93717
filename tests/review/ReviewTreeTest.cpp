// The review tree: companies and months from the service, a month's forms
// fetched on a worker, the name query and de-approve.
#include "ReviewTest.h"

#include <Globals.h>

#include <QApplication>

namespace {

const QString kCompany = U("示例科技有限公司");
const QString kBranch = U("示例科技（北京）有限公司");
const QString kRoot = U("员工报销单");

// Forms a to f of one month in the states 2, 2, 4, 4, 4, 3 (the stand-in
// answers newest first, so a has the highest id), another month of the head
// company and a form of the branch.
QJsonArray MonthForms() {
    // The order matters: the expected tree text is worked out from it. Leaving out year and month
    // puts a form into May 2022, so 606 to 601 make up one month, 610 falls into April and 620
    // belongs to company 2.
    return {ReviewTest::Form(606, "差旅a", 1, 2), ReviewTest::Form(605, "差旅b", 1, 2),
            ReviewTest::Form(604, "差旅c", 1, 4), ReviewTest::Form(603, "招待d", 1, 4),
            ReviewTest::Form(602, "招待e", 1, 4), ReviewTest::Form(601, "招待f", 1, 3),
            ReviewTest::Form(610, "四月差旅", 1, 3, "2022", "4"), ReviewTest::Form(620, "北京差旅", 2, 2)};
}

}  // namespace

// Holds what the tree tests share: the forms in the service, lookups by caption, and right clicks
// aimed at a pixel of a row.
class ReviewTree : public ReviewTest {
protected:
    void SetUp() override {
        ReviewTest::SetUp();
        // The invoices hang on forms c (604), a (606) and d (603). The shortcut test needs the one
        // on a, because the list has to show rows for that form before it can take the focus.
        SetForms(MonthForms(), {FormInvoice(7001, 604, 4), FormInvoice(7002, 606), FormInvoice(7003, 603, 4)});
    }
    CTreeCtrl& Months() const { return Tree()->m_treeMonths; }
    // Searches by caption on every call. Call it again after a load instead of keeping the
    // pointer.
    QTreeWidgetItem* Month(const char* text) const { return Node({kRoot, kCompany, U(text)}); }
    // Selects the month and waits for its forms.
    void LoadMonth(const char* text) {
        // Selecting is what starts the fetch. A failed wait ends this helper alone, not the
        // calling test, so the checks that follow it still run.
        Months().SelectItem(Month(text));
        ASSERT_TRUE(MonthLoadsDone());
    }
    QTreeWidgetItem* FormNode(const char* month, const char* form) const {
        return Node({kRoot, kCompany, U(month), U(form)});
    }
    // Which menu items a right click there shows, caption → enabled.
    QMap<QString, bool> MenuAt(CTreeCtrl& tree, const QPoint& at, const QString& choice = {}) {
        // Reduces each entry to its enabled flag so that a whole menu compares with one map; a
        // missing or an additional item then fails the test as well as a wrong flag.
        QMap<QString, bool> items;
        const QMap<QString, MenuEntry> entries = RightClick(tree.viewport(), at, choice);
        for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) items.insert(entry.key(), entry->enabled);
        return items;
    }
    // Gives the middle of the caption, counted from the row's left edge. With a row starting at 40
    // and a caption 60 pixels wide, x is 40 + 24 + 8 + 30 = 102. The item must lie in an expanded
    // branch, as a hidden row has no rectangle.
    static QPoint LabelOf(const CTreeCtrl& tree, QTreeWidgetItem* item) {
        const QRect row = tree.visualItemRect(item);
        return {row.left() + 24 + 8 + tree.fontMetrics().horizontalAdvance(item->text(0)) / 2, row.center().y()};
    }
};

// Covers the freshly opened tree first and the loaded month second, since the placeholder child
// can be seen just until the month's forms arrive.
TEST_F(ReviewTree, CompaniesAndMonthsWithTheirMarksAndAMonthsFormsByStateRunsReversed) {
    // The branch is in the service's reply but not in this user's company list.
    g_AppConfig.Companies.removeIf([](const OrgInfo& org) { return org.orgId == 2; });
    // The company list has to be cut down before this call, because the tree is built from it
    // here.
    OpenWorkArea();
    ASSERT_TRUE(MonthLoadsDone());
    EXPECT_EQ(Months().topLevelItemCount(), 1);
    EXPECT_EQ(ChildTexts(Node({kRoot})), QStringList{kCompany});
    EXPECT_EQ(ChildTexts(Node({kRoot, kCompany})), QStringList({"2022-5", "2022-4"}));
    // Opening selects the company and not a month, so no forms have been fetched and the month
    // still holds its placeholder.
    EXPECT_EQ(ChildTexts(Month("2022-5")), QStringList{U("加载中...")});
    EXPECT_EQ(Months().GetSelectedItem(), Node({kRoot, kCompany})) << "the first company, expanded";
    EXPECT_EQ(Node({kRoot, kCompany})->data(0, CViewExpenseManageTree::kRoleImage).toInt(), 7)
        << "marked and open";
    EXPECT_EQ(Month("2022-5")->data(0, CViewExpenseManageTree::kRoleImage).toInt(), 6) << "marked and closed";

    LoadMonth("2022-5");
    // Runs of equal state keep their places while the forms inside a run turn round: a b | c d e |
    // f with the states 2 2 | 4 4 4 | 3 becomes b a | e d c | f.
    EXPECT_EQ(ChildTexts(Month("2022-5")),
              QStringList({U("差旅b"), U("差旅a"), U("招待e"), U("招待d"), U("差旅c"), U("招待f")}));
    EXPECT_EQ(FormNode("2022-5", "招待f")->data(0, CViewExpenseManageTree::kRoleImage).toInt(), 3)
        << "a form shows its state";
    // Six of the eight forms: April's 610 and the branch's 620 must not slip into the month.
    EXPECT_EQ(Tree()->m_vecMonthBills.size(), 6);
}

// A month being fetched is not fetched again; a month expanded by its button
// is selected and so fetched.
TEST_F(ReviewTree, AMonthLoadsOnceAtATimeAndExpandingByTheButtonLoadsIt) {
    OpenWorkArea();
    ForgetRequests();
    // Keeps the answer back for 2 seconds, so that the selection can leave the month and return
    // while the first fetch is still under way.
    DevService::Instance().InjectHold("/reimbillManage/getBillTimeNodeDetail", 2000);
    Months().SelectItem(Month("2022-5"));
    Months().SelectItem(Node({kRoot, kCompany}));
    Months().SelectItem(Month("2022-5"));
    EXPECT_TRUE(Tree()->IsMonthLoading("2022-5"));
    ASSERT_TRUE(MonthLoadsDone());
    // May was selected twice, yet one request went out, and its late answer still fills the node.
    EXPECT_EQ(RequestsTo("/reimbillManage/getBillTimeNodeDetail").size(), 1);
    EXPECT_EQ(ChildTexts(Month("2022-5")).size(), 6);

    QTreeWidgetItem* april = Month("2022-4");
    // A click on the button toggles, so the month has to start collapsed for the click to expand
    // it.
    ASSERT_FALSE(april->isExpanded());
    const QRect row = Months().visualItemRect(april);
    // The expand button lies in the indentation left of the row's rectangle. With an indentation
    // of 20 and a row starting at 60 the click lands at x = 50.
    QTest::mouseClick(Months().viewport(), Qt::LeftButton, {},
                      {row.left() - Months().indentation() / 2, row.center().y()});
    ASSERT_TRUE(MonthLoadsDone());
    EXPECT_EQ(Months().GetSelectedItem(), Month("2022-4"));
    const QList<QJsonObject> loads = RequestsTo("/reimbillManage/getBillTimeNodeDetail");
    // The requests were not forgotten in between, so index 0 is May's fetch and index 1 is
    // April's.
    ASSERT_EQ(loads.size(), 2);
    EXPECT_EQ(Field(loads[1], "year"), "2022");
    EXPECT_EQ(Field(loads[1], "month"), "4");
    EXPECT_EQ(ChildTexts(Month("2022-4")), QStringList{U("四月差旅")});
}

// By the button and by Enter in the edit; an empty query goes back to the
// month tree, a refused one keeps the mode the tree is in.
TEST_F(ReviewTree, TheNameQueryBuildsItsOwnTree) {
    OpenWorkArea();
    CViewExpenseManageTree* tree = Tree();
    for (bool byEnter : {false, true}) {
        SCOPED_TRACE(byEnter ? "Enter" : "button");
        // Reloads first, so that the Enter pass does not start straight from the result the button
        // pass left behind.
        tree->ReloadTree();
        tree->m_editQuery.setText(U("差旅"));
        if (byEnter) {
            tree->m_editQuery.setFocus();
            QTest::keyClick(&tree->m_editQuery, Qt::Key_Return);
        } else {
            QTest::mouseClick(&tree->m_btnQuery, Qt::LeftButton);
        }
        ASSERT_TRUE(tree->m_bQueryMode);
        EXPECT_TRUE(tree->m_treeQuery.isVisible());
        EXPECT_FALSE(tree->m_treeMonths.isVisible());
        const CTreeCtrl* query = &tree->m_treeQuery;
        EXPECT_EQ(query->topLevelItem(0)->text(0), U("员工报销单(查询)"));
        EXPECT_EQ(ChildTexts(Node({U("员工报销单(查询)")}, query)), QStringList({kCompany, kBranch}));
        QStringList found;
        // Gathers the hits from all month nodes of the head company, as they spread over April and
        // May. Sorting makes the comparison independent of the order of months and forms.
        for (const QString& month : ChildTexts(Node({U("员工报销单(查询)"), kCompany}, query)))
            found += ChildTexts(Node({U("员工报销单(查询)"), kCompany, month}, query));
        found.sort();
        EXPECT_EQ(found, QStringList({U("四月差旅"), U("差旅a"), U("差旅b"), U("差旅c")}));
    }

    DevService::Instance().InjectFault("/reimbillManage/getBillByBillName", "code", 500, U("查询失败"));
    tree->m_editQuery.setText(U("招待"));
    QTest::mouseClick(&tree->m_btnQuery, Qt::LeftButton);
    // The count also shows that the two successful queries before this one raised no box.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("查询失败"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[0].caption, "Corvanta");
    EXPECT_TRUE(tree->m_bQueryMode);
    // The refused query drops the earlier hits although the tree stays in query mode, so no stale
    // result remains to be picked.
    EXPECT_TRUE(tree->m_mapQueryBills.isEmpty());

    // Clears the log so that the single month request counted below can come from the empty query
    // alone.
    ForgetRequests();
    tree->m_editQuery.clear();
    QTest::mouseClick(&tree->m_btnQuery, Qt::LeftButton);
    EXPECT_FALSE(tree->m_bQueryMode);
    EXPECT_TRUE(tree->m_treeMonths.isVisible());
    EXPECT_EQ(RequestsTo("/reimbillManage/getBillTimeNode").size(), 1) << "the month tree is reloaded";
}

// Checks first which menu each spot offers, then picks the de-approve item and follows its effect
// to the service, the tree and the verdict pane.
TEST_F(ReviewTree, TheMenuIsOnlyOverAFormsIconOrLabelAndDeApproveBringsTheFormBack) {
    OpenWorkArea();
    LoadMonth("2022-5");
    // Form rows have no rectangle to click on while their month is collapsed.
    Month("2022-5")->setExpanded(true);
    struct Case {
        QTreeWidgetItem* node;
        bool onLabel;
        QMap<QString, bool> items;  // caption → enabled
    };
    // De-approve is enabled for c in state 4 and greyed for a in state 2 and f in state 3, while
    // the export stays enabled even for f, which has no invoice. The month comes last because a
    // right click on it starts a reload, and the entries above hold node pointers taken before it.
    const Case cases[] = {
        {FormNode("2022-5", "差旅c"), true, {{U("反审"), true}, {U("导出发票"), true}}},
        {FormNode("2022-5", "差旅a"), true, {{U("反审"), false}, {U("导出发票"), true}}},
        {FormNode("2022-5", "招待f"), true, {{U("反审"), false}, {U("导出发票"), true}}},
        {FormNode("2022-5", "差旅a"), false, {}},
        {Month("2022-5"), true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node->text(0).toStdString());
        const QRect row = Months().visualItemRect(c.node);
        // The other spot is 3 pixels inside the right end of the same row, beyond the caption, so
        // the row is hit but its label is not.
        const QPoint at = c.onLabel ? LabelOf(Months(), c.node) : QPoint(row.right() - 3, row.center().y());
        EXPECT_EQ(MenuAt(Months(), at), c.items);
    }
    // The right-click selected the month, which loads its forms anew.
    ASSERT_TRUE(MonthLoadsDone());

    // Done after the reload has finished; otherwise its requests and pane calls would mix with
    // those of the de-approve.
    ForgetRequests();
    ForgetCalls();
    const QMap<QString, bool> items = MenuAt(Months(), LabelOf(Months(), FormNode("2022-5", "差旅c")), U("反审"));
    EXPECT_EQ(items.value(U("反审")), true);
    EXPECT_TRUE(boxes.isEmpty()) << "no question, no failure";
    const QList<QJsonObject> sent = RequestsTo("/reimbillManage/deApprove");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(Field(sent[0], "bid"), "604");
    EXPECT_EQ(Field(sent[0], "operatorId"), "1001");
    EXPECT_EQ(Field(sent[0], "operator"), U("张三"));
    ASSERT_TRUE(MonthLoadsDone());
    QTreeWidgetItem* selected = Months().GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    // The reload moves the selection to the de-approved form. The lookup runs after the wait, so
    // both pointers refer to the present nodes.
    EXPECT_EQ(selected, FormNode("2022-5", "差旅c"));
    EXPECT_EQ(selected->data(0, CViewExpenseManageTree::kRoleImage).toInt(), 2) << "in review again";
    EXPECT_EQ(Pane("CViewExpenseManageCheckResult")->forms.last().bid, 604);
    EXPECT_EQ(Pane("CViewExpenseManageCheckResult")->forms.last().reimbursementState, 2);
    EXPECT_TRUE(calls.contains("CViewExpenseManageCheckResult.SetLocked(0)"));
}

// Repeats the same keys with the focus in the tree and in the list, as both have to pass the
// shortcut on.
TEST_F(ReviewTree, CtrlEnterGoesToTheVerdictPaneAndCtrlNDoesNothing) {
    OpenWorkArea();
    RecordingPane* verdict = Pane("CViewExpenseManageCheckResult");
    LoadMonth("2022-5");
    Months().SelectItem(FormNode("2022-5", "差旅a"));  // the list shows its rows
    ASSERT_TRUE(List()->m_list.isVisible());
    for (QWidget* target : {static_cast<QWidget*>(&Months()), static_cast<QWidget*>(&List()->m_list)}) {
        SCOPED_TRACE(target->objectName().toStdString());
        // Each target starts with an empty record, or the second pass would be satisfied by the
        // first one's entry.
        verdict->shortcuts.clear();
        target->setFocus();
        // Ctrl+N goes first on purpose: anything it sent would stand in the record beside the pair
        // from Ctrl+Enter, and the comparison with exactly one pair would fail.
        QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier);
        QTest::keyClick(target, Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(WaitUntil([&] { return !verdict->shortcuts.isEmpty(); }));
        QApplication::processEvents();
        EXPECT_EQ(verdict->shortcuts, (QList<QPair<quintptr, qintptr>>{{17, 13}}));
    }
}
