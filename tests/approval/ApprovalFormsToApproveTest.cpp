// The paged list of a month's forms to approve, in the approval page over
// real HTTP: pager, filters, failures, page length and the double click.
#include "ApprovalAreaTest.h"

#include <ApprovalMessages.h>
#include <CViewReimApprovalReimDetail.h>
#include <CViewReimApprovalReimDetailFee.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Lies above the 9001 to 9044 of the other forms, so the id is unique.
constexpr int kRefusedForm = 9100;

class FormsToApprove : public ApprovalArea {
protected:
    // 45 December forms waiting for 张三, the newest one refused by him.
    void SetUp() override {
        ApprovalArea::SetUp();
        // The other 44 forms fall on the days 01 to 28 (i = 27 gives 28, i = 28 gives 01), so this
        // one on the 31st is the newest and takes row 0.
        QJsonArray forms{PlantedForm(kRefusedForm, U("十二月被拒"), "2024-12-31 18:00:00", -1)};
        for (int i = 1; i < 45; ++i)
            forms.append(PlantedForm(9000 + i, U("十二月%1").arg(i), QString("2024-12-%1 09:00:00").arg(i % 28 + 1, 2, 10, QChar('0')), 1));
        // The forms must be in place before OpenArea, which already sends the queries for the
        // first month.
        DevService::Instance().SetData({{"forms", forms}});
        OpenArea();
        ASSERT_EQ(reim->m_nShowMode, CViewReimApprovalReim::kShowList) << "the first month is chosen";
        ASSERT_EQ(list->m_strTimeNode, "2024-12");
    }
    // Gives an empty object when nothing was asked yet, so a test fails on its comparison instead
    // of calling last() on an empty list.
    static QJsonObject LastQuery() {
        const QList<QJsonObject> queries = RequestsTo("/approvalUser/getMyApprovalData");
        return queries.isEmpty() ? QJsonObject() : queries.last()["fields"].toObject();
    }
    // Through QVariant a number sent as text is read as well; a missing key gives 0.
    static int Field(const QJsonObject& fields, const char* key) { return fields[key].toVariant().toInt(); }
    // Enabled: first, previous, next, last.
    QList<bool> PagerButtons() const {
        return {list->m_btnFirst.isEnabled(), list->m_btnPrevious.isEnabled(), list->m_btnNext.isEnabled(),
                list->m_btnLast.isEnabled()};
    }
    void Click(CGdipButton& button) const { QTest::mouseClick(&button, Qt::LeftButton); }
    // Replaces the length taken from the visible rows, so the number of pages does not depend on
    // the window's height. A resize that shows more rows sets the length anew.
    void QueryWithPageLength(int length) {
        list->m_nPageLength = length;
        Click(list->m_btnQuery);
    }
};

}  // namespace

TEST_F(FormsToApprove, AMonthOpensOnItsFirstPageWithoutDateFiltersAndItsColumns) {
    QList<QJsonObject> pages;
    for (const QJsonObject& request : RequestsTo("/approvalUser/getMyApprovalData"))
        if (Field(request["fields"].toObject(), "length") > 0) pages.append(request["fields"].toObject());
    ASSERT_FALSE(pages.isEmpty());
    // Pages 0 and 1 both bring the first page: opening asks for 0, going back from page 2 asks for
    // 1, and the page field shows 1.
    EXPECT_EQ(Field(pages.first(), "page"), 0) << "the first page";
    const QJsonObject query = LastQuery();
    EXPECT_EQ(query["billSubMonth"].toString(), "2024-12");
    EXPECT_EQ(Field(query, "length"), list->m_listForms.GetVisibleRowCount()) << "as many rows as the list shows";
    // -2 goes with the choice "全部", index 0 of the status box.
    EXPECT_EQ(Field(query, "approvalStatus"), -2);
    EXPECT_EQ(query["subTime"].toString(), "");
    // This is QDateTimeEdit's own default minimum. The month's lower end is kept when a date is
    // set instead, which is why November 30 turns into December 1 below.
    EXPECT_EQ(list->m_dateSubmit.minimumDate(), QDate(1752, 9, 14)) << "the no-date state stays reachable";
    EXPECT_EQ(list->m_dateSubmit.maximumDate(), QDate(2024, 12, 31)) << "December ends on the 31st";
    QDate date;
    EXPECT_EQ(list->m_dateSubmit.GetTime(date), CDateTimeCtrlEX::GDT_NONE);
    list->m_dateSubmit.SetTime(QDate(2024, 11, 30));
    list->m_dateSubmit.GetTime(date);
    EXPECT_EQ(date, QDate(2024, 12, 1)) << "the month's first day is the lowest";
    list->m_dateSubmit.SetTime(QDate());

    EXPECT_EQ(list->m_editName->placeholderText(), U("请输入报销单名称"));
    EXPECT_EQ(list->m_editUser->placeholderText(), U("请输入报销人姓名"));
    EXPECT_EQ(list->m_comboStatus->currentText(), U("全部"));
    const struct {
        int before;
        const char* caption;
        int after;
    } captions[] = {{15, "报销单名称", 14}, {11, "报销人", 10}, {10, "审批状态", 9},
                    {10, "总金额", 9},      {11, "提交日期", 9}, {2, "报销单条码", 2}};
    // GetHeaderText gives the bare caption; the spaces count only in the width, so the padded text
    // is rebuilt here to be measured.
    for (int column = 0; column < 6; ++column) {
        const auto& c = captions[column];
        EXPECT_EQ(list->m_listForms.GetHeaderText(column), U(c.caption));
        // The spaces around the caption keep the fitted column at least that wide.
        const QFontMetrics metrics(list->m_listForms.GetHeaderCtrl()->font());
        EXPECT_GE(list->m_listForms.GetColumnWidth(column),
                  metrics.horizontalAdvance(QString(c.before, ' ') + U(c.caption) + QString(c.after, ' ')))
            << column;
    }

    ASSERT_GT(list->m_listForms.GetItemCount(), 1);
    EXPECT_EQ(list->m_listForms.GetItemData(0), quintptr(kRefusedForm));
    EXPECT_EQ(list->m_listForms.GetItemText(0, 2), "") << "a refused form has no status word";
    EXPECT_EQ(list->m_listForms.GetItemText(1, 2), U("待审批"));
    EXPECT_EQ(list->m_listForms.Model().TextColor(1, 2), RGB(254, 203, 0));
    EXPECT_EQ(list->m_listForms.GetItemText(1, 1), U("李四"));
    // The planted amount and bar code both carry the form's id, so they show that the columns
    // belong to this row.
    EXPECT_EQ(list->m_listForms.GetItemText(0, 3), "9100.00");
    EXPECT_EQ(list->m_listForms.GetItemText(0, 4), "2024-12-31 18:00:00");
    EXPECT_EQ(list->m_listForms.GetItemText(0, 5), "BX9100");
}

TEST_F(FormsToApprove, PagerFollowsThePagesAndUnchangedRowsRedrawNothing) {
    // 45 forms at 30 a page make one page of 30 and one of 15, so a single step leads from the
    // first page to the last.
    QueryWithPageLength(30);
    EXPECT_EQ(list->m_staticPager->text(), U("共 2 页  45条"));
    EXPECT_EQ(list->m_editPage->text(), "1");
    EXPECT_EQ(list->m_listForms.GetItemCount(), 30);
    EXPECT_EQ(PagerButtons(), (QList<bool>{false, false, true, true}));

    Click(list->m_btnNext);
    EXPECT_EQ(Field(LastQuery(), "page"), 2);
    EXPECT_EQ(list->m_listForms.GetItemCount(), 15);
    EXPECT_EQ(list->m_editPage->text(), "2");
    EXPECT_EQ(PagerButtons(), (QList<bool>{true, true, false, false}));
    const int queries = CountOf("/approvalUser/getMyApprovalData");
    // Both buttons are disabled by now, so the clicks must not send a query.
    Click(list->m_btnLast);
    Click(list->m_btnNext);
    EXPECT_EQ(CountOf("/approvalUser/getMyApprovalData"), queries) << "already on the last page";

    Click(list->m_btnPrevious);
    EXPECT_EQ(Field(LastQuery(), "page"), 1);
    EXPECT_EQ(list->m_listForms.GetItemCount(), 30);

    // On page 1 "首页" asks for page 0 again; the same rows leave screen and pager alone.
    list->m_staticPager->setText("mark");
    // Writing the row again would replace this mark.
    list->m_listForms.SetItemText(0, 5, "mark");
    EXPECT_FALSE(list->m_btnFirst.isEnabled());
    // Called directly, because the disabled button would not pass a click on.
    list->OnBnClickedFirst();
    EXPECT_EQ(Field(LastQuery(), "page"), 0);
    EXPECT_EQ(list->m_staticPager->text(), "mark");
    EXPECT_EQ(list->m_listForms.GetItemText(0, 5), "mark");

    QueryWithPageLength(50);
    EXPECT_EQ(list->m_staticPager->text(), U("共 1 页  45条"));
    EXPECT_EQ(PagerButtons(), (QList<bool>{false, false, false, false})) << "one page";
}

TEST_F(FormsToApprove, StatusFilterAndResetAndAFailedQueryKeepsRowsAndPager) {
    QueryWithPageLength(30);
    struct Case {
        int index;
        int sent;
        int rows;
    };
    // Choosing an entry sends the query by itself. setCurrentIndex() signals only a change and the
    // box starts on 0, so 0 comes last. The 44 waiting forms fill a page of 30; no form has status
    // 2.
    for (const Case& c : {Case{1, 1, 30}, Case{2, 2, 0}, Case{0, -2, 30}}) {
        list->m_comboStatus->setCurrentIndex(c.index);
        EXPECT_EQ(Field(LastQuery(), "approvalStatus"), c.sent) << c.index;
        EXPECT_EQ(list->m_listForms.GetItemCount(), c.rows) << c.index;
    }
    list->m_editName->setText(U("十二月1"));
    Click(list->m_btnQuery);
    EXPECT_EQ(LastQuery()["billName"].toString(), U("十二月1"));
    // Reset queries again without a click on the query button, and the page length stays at 30.
    Click(list->m_btnReset);
    EXPECT_EQ(list->m_editName->text(), "");
    EXPECT_EQ(LastQuery()["billName"].toString(), "");
    EXPECT_EQ(list->m_listForms.GetItemCount(), 30);

    const QString pager = list->m_staticPager->text();
    const int page = list->m_nPage;
    // The name filter is changed as well, so the rows and the pager that stay belong to the query
    // before the failed one.
    DevService::Instance().InjectFault("/approvalUser/getMyApprovalData", "code", 6, U("列表暂不可用"));
    list->m_editName->setText(U("十二月2"));
    Click(list->m_btnQuery);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("列表暂不可用"));
    EXPECT_EQ(boxes[0].caption, "Corvanta");
    EXPECT_EQ(list->m_listForms.GetItemCount(), 30);
    EXPECT_EQ(list->m_staticPager->text(), pager);
    EXPECT_EQ(list->m_nPage, page);
    EXPECT_EQ(list->m_nPageCount, 2);
}

TEST_F(FormsToApprove, EnlargingThePaneQueriesTheCurrentPageWithTheNewLength) {
    // A length of 10 makes five pages of the 45 forms, so page 2 is neither the first nor the
    // last.
    QueryWithPageLength(10);
    Click(list->m_btnNext);
    ASSERT_EQ(list->m_nPage, 2);
    const int before = list->m_listForms.GetVisibleRowCount();
    page->resize(page->width(), page->height() + 200);
    // The list may take its new height only after the resize call, so its growth is awaited before
    // the length is compared.
    ASSERT_TRUE(WaitUntil([this, before] { return list->m_listForms.GetVisibleRowCount() > before; }));
    EXPECT_EQ(list->m_nPageLength, list->m_listForms.GetVisibleRowCount());
    EXPECT_EQ(Field(LastQuery(), "length"), list->m_nPageLength);
    // The number stays, not the rows: page 2 begins with the 11th form at a length of 10, but with
    // the 21st at 20.
    EXPECT_EQ(Field(LastQuery(), "page"), 2) << "the same page again";
}

TEST_F(FormsToApprove, DoubleClickOpensTheFormThroughThePage) {
    // Row 2 holds a waiting form, which the check for state 1 relies on; the refused one is on row
    // 0.
    const int row = 2;
    const int bid = int(list->m_listForms.GetItemData(row));
    // visualRect() already answers in viewport coordinates, which the mouse events want.
    const QRect cell = list->m_listForms.visualRect(list->m_listForms.model()->index(row, 0));
    QTest::mouseClick(list->m_listForms.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(list->m_listForms.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(reim->m_nShowMode, CViewReimApprovalReim::kShowForm);
    EXPECT_EQ(reim->m_pDetailView->m_pFeeView->m_bill.bid, bid);
    EXPECT_EQ(reim->m_pDetailView->m_pFeeView->m_bill.reimbursementState, 1);
    // The tree keeps the bid as user data of column 0; without a selected item the test stops
    // before reading it.
    ASSERT_NE(tree->m_tree.GetSelectedItem(), nullptr);
    EXPECT_EQ(tree->m_tree.GetSelectedItem()->data(0, Qt::UserRole).toInt(), bid) << "chosen in the tree too";
    EXPECT_FALSE(list->isVisible());
}
