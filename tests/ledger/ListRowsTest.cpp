// The rows of a page: texts by column key, colours, the goods summary, and
// the checks that mirror the selection across pages.
#include "LedgerViewTest.h"

#include <QCheckBox>

// Column arguments in these tests are list columns: 0 holds the check box, 1 the attachment clip,
// and the configured keys start at 2, so the third key is read from column 4.
class ListRows : public LedgerViewTest {
protected:
    // The ledger shows exactly these columns, in this order.
    void UseColumns(const QStringList& keys) {
        g_AppConfig.TitleFields.clear();
        g_AppConfig.CustomTitleFields.clear();
        for (int i = 0; i < keys.size(); ++i) {
            TitleFieldInfo column;
            column.key = keys[i];
            column.caption = "C" + keys[i];
            column.bShow = 2;
            column.bVisible = 2;
            column.strVisible = "111111";
            // The position goes in as three zero-padded digits, 001 for the first key and 012 for
            // a twelfth, so that the strings sort in the order of the keys.
            column.OrderIndex = QString("999%1999999999999").arg(i + 1, 3, 10, QChar('0'));
            g_AppConfig.TitleFields.append(column);
        }
        // Columns come before rows, since the texts of a row are placed by column.
        view->SetupListColumns();
        view->FillList();
    }
    // Gives -1 for an id that is not on the page, so check the result before using it as a row.
    int RowOf(int id) const {
        for (int i = 0; i < view->m_vecInvoices.size(); ++i)
            if (view->m_vecInvoices[i].id == id) return i;
        return -1;
    }
    void Show(const QStringList& path) { view->m_treeTime.SelectItem(Node(path)); }
    bool AllPages() const { return Item<QCheckBox>(CViewBillManage::IDC_CHECK_ALL_PAGES)->isChecked(); }
};

TEST_F(ListRows, TextsFollowTheColumnKeys) {
    DevService::Instance().SeedLedger(60);
    OpenView();
    // 60 invoices at 20 a page make three pages.
    view->m_strPageLength = "20";
    view->m_btnQuery.click();
    UseColumns({"index", "invoiceNumber", "orgId", "inputType", "nokey"});
    view->m_btnLast.click();
    ASSERT_EQ(view->m_nCurPage, 3);
    // The running number goes on across pages: two full pages of 20 come first, so row 0 of page 3
    // is 41.
    EXPECT_EQ(view->m_listInvoice.GetItemText(0, 2), "41");
    EXPECT_EQ(view->m_listInvoice.GetItemText(19, 2), "60");
    EXPECT_EQ(view->m_listInvoice.GetItemText(0, 3), "00000020") << "the display field of the key";
    EXPECT_EQ(view->m_listInvoice.GetItemText(0, 4), U("示例科技有限公司"));
    EXPECT_EQ(view->m_listInvoice.GetItemText(0, 5), U("采购"));
    // A key that matches no field yields an empty text.
    EXPECT_EQ(view->m_listInvoice.GetItemText(0, 6), "");
}

TEST_F(ListRows, InvoicesThatNeedNoRecheckAreRedInEveryColumn) {
    OpenView();
    UseColumns({"invoiceNumber", "billingDate", "mome1"});
    Show({U("全部数据"), U("示例科技（北京）有限公司")});
    const std::pair<int, bool> cases[] = {{104, true}, {103, true}, {102, false}, {101, false}};
    for (const auto& [id, red] : cases) {
        const int row = RowOf(id);
        ASSERT_GE(row, 0) << id;
        // Columns 2 to 4 are the three keys configured above.
        for (int column = 2; column <= 4; ++column)
            EXPECT_EQ(view->m_listInvoice.Model().TextColor(row, column) == std::optional<COLORREF>(RGB(255, 0, 0)), red)
                << id << " column " << column;
    }
    // The attachment clip and its colour for an invoice with an attachment.
    EXPECT_EQ(view->m_listInvoice.Model().TextColor(RowOf(101), 1), std::optional<COLORREF>(RGB(255, 100, 0)));
    // No colour at all is expected here, not an explicit black.
    EXPECT_EQ(view->m_listInvoice.Model().TextColor(RowOf(102), 1), std::nullopt);
}

TEST_F(ListRows, TheGoodsSummaryNamesEachFieldAndEndsEachLine) {
    OpenView();
    // "&&" parts two goods lines and "&0_0&" two fields of one line; the unit price without a
    // value is shown as a single space.
    EXPECT_EQ(CAppUtility::SummariseGoods("quantity:2&0_0&unitPrice:&&quantity:3"), U("数量:2,单价: ;数量:3;"));
    const QString line = "quantity:123456789012345678901234567890&0_0&unitPrice:1";
    // Eight lines carry 240 digits of quantity alone, well past 150 characters, so the text has to
    // be cut.
    const QString summary = CAppUtility::SummariseGoods(QStringList(8, line).join("&&"));
    EXPECT_TRUE(summary.endsWith("......")) << summary.toStdString();
    EXPECT_LE(summary.size(), 150 + 60);
}

TEST_F(ListRows, ChecksMirrorTheSelectionAcrossPages) {
    DevService::Instance().SeedLedger(30);
    OpenView();
    view->m_strPageLength = "10";
    view->m_btnQuery.click();
    ASSERT_EQ(view->m_nPageCount, 3);
    // Every invoice of page 2 selected: its rows and the header checked.
    QList<InvoiceInfo> page2;
    view->m_btnNext.click();
    // Copied now, because paging replaces the view's invoices; the ids are 20 down to 11.
    for (const InvoiceInfo& invoice : view->m_vecInvoices) page2.append(invoice);
    view->m_btnFirst.click();
    // Assign changes the selection only; FillList carries it to the row checks, the header and the
    // all-pages box.
    view->m_vecSelected.Assign(page2);
    view->FillList();
    EXPECT_FALSE(view->m_listInvoice.GetCheck(0));
    EXPECT_FALSE(view->m_listInvoice.GetHeaderCheck());
    view->m_btnNext.click();
    for (int row = 0; row < 10; ++row) EXPECT_TRUE(view->m_listInvoice.GetCheck(row)) << row;
    EXPECT_TRUE(view->m_listInvoice.GetHeaderCheck());
    EXPECT_FALSE(AllPages());

    // A click in a row's check cell flips it; a click elsewhere in the row does not.
    const QPoint viewport = view->m_listInvoice.viewport()->pos();
    QRect cell;
    view->m_listInvoice.GetSubItemRect(3, 0, LVIR_LABEL, cell);
    QTest::mouseClick(view->m_listInvoice.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 1, cell.center().y()) - viewport);
    EXPECT_FALSE(view->m_listInvoice.GetCheck(3));
    EXPECT_EQ(view->m_vecSelected.size(), 9);
    EXPECT_FALSE(view->m_listInvoice.GetHeaderCheck());
    view->m_listInvoice.GetSubItemRect(4, 3, LVIR_BOUNDS, cell);
    QTest::mouseClick(view->m_listInvoice.viewport(), Qt::LeftButton, {}, cell.center() - viewport);
    EXPECT_TRUE(view->m_listInvoice.GetCheck(4));
    view->m_listInvoice.GetSubItemRect(5, 0, LVIR_LABEL, cell);
    // If both the box and its cell reacted to this click, the two flips would cancel out and the
    // count would stay at 9.
    const QRect box = view->m_listInvoice.CheckBoxRect(cell);
    QTest::mouseClick(view->m_listInvoice.viewport(), Qt::LeftButton, {}, box.center() - viewport);
    EXPECT_FALSE(view->m_listInvoice.GetCheck(5)) << "a click on the box flips it once";
    EXPECT_EQ(view->m_vecSelected.size(), 8);
    QTest::mouseClick(view->m_listInvoice.viewport(), Qt::LeftButton, {}, box.center() - viewport);
    EXPECT_TRUE(view->m_listInvoice.GetCheck(4));
    EXPECT_EQ(view->m_vecSelected.size(), 9);

    // Every invoice selected checks "所有页全选"; with a total of 0 it stays off.
    QList<InvoiceInfo> all = page2;
    // Ids 11 to 20 are already in from page 2, so 40 entries stand for 30 invoices. Only the id is
    // set, which is enough to match a row.
    for (int id = 1; id <= 30; ++id) {
        InvoiceInfo invoice;
        invoice.id = id;
        all.append(invoice);
    }
    view->m_vecSelected.Assign(all);
    view->FillList();
    EXPECT_TRUE(AllPages());
    // Without a special case, a selection would count as complete against an empty ledger.
    view->m_nTotal = 0;
    view->FillList();
    EXPECT_FALSE(AllPages());
}
