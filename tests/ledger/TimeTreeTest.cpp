// The time tree: its nodes from the service, the scope a node stands for,
// and the reload that keeps a scope only while it exists.
#include "LedgerViewTest.h"

#include <Present.h>

namespace {

const QString kHead = U("示例科技有限公司");
const QString kBranch = U("示例科技（北京）有限公司");

// Gives the column 0 texts of the direct children in the order the tree shows them, so one
// comparison checks both content and order; a leaf gives an empty list.
QStringList Texts(const QTreeWidgetItem* node) {
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i) texts.append(node->child(i)->text(0));
    return texts;
}

}  // namespace

class TimeTree : public LedgerViewTest {};

TEST_F(TimeTree, CompaniesByIdMonthsNewestFirstOnlyTheFirstOpen) {
    OpenView();
    ASSERT_EQ(view->m_treeTime.topLevelItemCount(), 1);
    QTreeWidgetItem* root = view->m_treeTime.topLevelItem(0);
    EXPECT_EQ(root->text(0), U("全部数据"));
    EXPECT_EQ(Texts(root), (QStringList{kHead, kBranch}));
    EXPECT_EQ(Texts(Node({U("全部数据"), kHead})), QStringList{U("2024年3月")});
    // Newest first holds across the year boundary: January 2024 stands before both months of 2023.
    EXPECT_EQ(Texts(Node({U("全部数据"), kBranch})), (QStringList{U("2024年1月"), U("2023年12月"), U("2023年7月")}));
    // Days are ordered as numbers. Compared as text from the highest down, "7.3" would come before
    // "7.15".
    EXPECT_EQ(Texts(Node({U("全部数据"), kBranch, U("2023年7月")})), (QStringList{U("7.15"), U("7.3")}));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_TRUE(Node({U("全部数据"), kHead})->isExpanded());
    EXPECT_TRUE(Node({U("全部数据"), kHead, U("2024年3月")})->isExpanded());
    EXPECT_FALSE(Node({U("全部数据"), kBranch})->isExpanded());
    EXPECT_FALSE(Node({U("全部数据"), kBranch, U("2024年1月")})->isExpanded());
    EXPECT_EQ(view->m_treeTime.currentItem(), root);
    EXPECT_EQ(view->GetSelectedTimeNodeLevel(), 1);

    // The first query, the tree's load, then the root's query.
    const QList<QJsonObject> log = [this] {
        // Only the two ledger routes are kept, in the order they were sent, so that other requests
        // made while opening cannot shift the indexes used below.
        QList<QJsonObject> ledger;
        for (const QJsonValue& entry : Log()) {
            const QString route = entry["route"].toString();
            if (route == "/invoices/getInvoices" || route == "/invoices/getSysTimeNode") ledger.append(entry.toObject());
        }
        return ledger;
    }();
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0]["route"].toString(), "/invoices/getInvoices");
    EXPECT_EQ(Field(log[0], "buySale"), "");
    EXPECT_EQ(Field(log[0], "length"), view->m_strPageLength);
    EXPECT_EQ(log[1]["route"].toString(), "/invoices/getSysTimeNode");
    // "0" is the company id sent when no single company is chosen; the tree load and the root's
    // query both use it.
    EXPECT_EQ(Field(log[1], "orgId"), "0");
    EXPECT_EQ(log[2]["route"].toString(), "/invoices/getInvoices");
    EXPECT_EQ(Field(log[2], "orgId"), "0");
}

TEST_F(TimeTree, ANodeNarrowsTheQueryToItsScope) {
    OpenView();
    struct Case {
        QStringList path;
        const char *orgId, *year, *month, *day;
        int level;
        const char* label;
    };
    // The level is the length of the path, from 1 for the root to 4 for a day. The rows add up: 12
    // of one company and 15 of the other make the root's 27. The root comes last because it is
    // already current after opening, and each case expects exactly one query from its selection.
    const Case cases[] = {
        {{U("全部数据"), kBranch, U("2023年7月"), U("7.15")}, "2", "2023", "7", "15", 4, "共1页  2条"},
        {{U("全部数据"), kBranch, U("2023年12月")}, "2", "2023", "12", "", 3, "共1页  2条"},
        {{U("全部数据"), kBranch}, "2", "", "", "", 2, "共1页  12条"},
        {{U("全部数据"), kHead, U("2024年3月"), U("3.21")}, "1", "2024", "3", "21", 4, "共1页  15条"},
        {{U("全部数据")}, "0", "", "", "", 1, "共2页  27条"},
    };
    // With 20 rows to a page only the root needs a second one: 27 rows make 2 pages, while 15 and
    // 12 fit on one.
    view->m_strPageLength = "20";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join('/').toStdString());
        // Clears the log for each case, so the count of one query below belongs to this selection
        // alone.
        ForgetRequests();
        view->m_treeTime.SelectItem(Node(c.path));
        ASSERT_EQ(Queries().size(), 1);
        EXPECT_EQ(LastQueryField("orgId"), c.orgId);
        EXPECT_EQ(LastQueryField("year"), c.year);
        EXPECT_EQ(LastQueryField("month"), c.month);
        EXPECT_EQ(LastQueryField("day"), c.day);
        // Selecting a node sends an empty page field rather than a number.
        EXPECT_EQ(LastQueryField("page"), "");
        EXPECT_EQ(view->GetSelectedTimeNodeLevel(), c.level);
        EXPECT_EQ(view->GetSelectedOrgId(), QString(c.orgId).toInt());
        EXPECT_EQ(PageLabel(), U(c.label));
    }
}

TEST_F(TimeTree, AnEmptyLedgerShowsTheRootAloneSelected) {
    // The ledger is emptied before the view opens, because opening already sends the queries and
    // loads the tree.
    DevService::Instance().SeedLedger(0);
    OpenView();
    ASSERT_EQ(view->m_treeTime.topLevelItemCount(), 1);
    EXPECT_EQ(Present(view->m_treeTime.topLevelItem(0), "the time tree's root")->childCount(), 0);
    EXPECT_EQ(view->m_treeTime.currentItem(), view->m_treeTime.topLevelItem(0));
    EXPECT_EQ(PageLabel(), U("共0页  0条"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(TimeTree, TheReloadKeepsADayThatStillExistsAndClearsOneThatIsGone) {
    OpenView();
    const QStringList day{U("全部数据"), kBranch, U("2023年7月"), U("7.15")};
    view->m_treeTime.SelectItem(Node(day));
    ForgetRequests();
    view->ReloadTimeTreeAndList();
    // The node is looked up again by its path after the reload, so the check does not depend on an
    // item pointer taken before it.
    EXPECT_EQ(view->m_treeTime.currentItem(), Node(day));
    EXPECT_EQ(LastQueryField("day"), "15");
    EXPECT_EQ(LastQueryField("orgId"), "2");

    // The day's invoices leave: the scope is cleared; the page asked for lies
    // beyond the new page count, so page "0" follows.
    DevService::Instance().SeedLedger(5);
    view->m_nCurPage = 3;
    ForgetRequests();
    view->ReloadTimeTreeAndList();
    const QList<QJsonObject> queries = Queries();
    // Asserted because the queries are indexed below: page 3 as asked, then page 0, then the query
    // from selecting the root.
    ASSERT_EQ(queries.size(), 3);
    // The first query already carries the cleared scope, so the vanished day is dropped before
    // anything is asked of the service.
    EXPECT_EQ(Field(queries[0], "orgId"), "0");
    EXPECT_EQ(Field(queries[0], "day"), "");
    EXPECT_EQ(Field(queries[0], "page"), "3");
    EXPECT_EQ(Field(queries[1], "page"), "0");
    EXPECT_EQ(Field(queries[2], "page"), "") << "the root's selection";
    EXPECT_EQ(view->m_treeTime.currentItem(), view->m_treeTime.topLevelItem(0));
    // The view's own scope fields must be emptied along with the selection.
    EXPECT_TRUE(view->m_strOrgName.isEmpty() && view->m_strDay.isEmpty());
    EXPECT_EQ(PageLabel(), U("共1页  5条"));
}
