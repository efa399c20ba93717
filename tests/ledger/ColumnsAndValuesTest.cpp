// The list's columns from the header menu and drags, kept in the column
// files, and custom values edited in place in their cells.
#include "LedgerViewTest.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>

namespace {

// The order is nine digits in three groups of three. The middle group is the column's number in
// the ledger, and 999 there belongs to a column that is not shown, so it has to agree with
// shownInLedger. With "004005999" the ledger number is 005.
TitleFieldInfo Column(const char* key, const QString& caption, int category, bool shownInLedger, const char* order) {
    TitleFieldInfo column;
    column.key = key;
    column.caption = caption;
    column.CategoryID = category;
    column.CategoryCN = category == 0 ? U("基本信息") : category == 11 ? U("自定义字段") : U("发票信息");
    column.bShow = shownInLedger ? 3 : 1;
    column.bVisible = 63;
    column.strVisible = "111101";
    column.OrderIndex = order;
    return column;
}

}  // namespace

class ColumnsAndValues : public LedgerViewTest {
protected:
    // Reads the captions as displayed, from position 2 on, since the first two columns hold no
    // data fields. OrderToIndex turns a position into a column index; without it a dragged column
    // would appear at its old place.
    QStringList Captions() const {
        QStringList captions;
        const CHeaderCtrlCl* header = view->m_listInvoice.GetHeaderCtrl();
        for (int p = 2; p < header->GetItemCount(); ++p) captions.append(header->GetItemText(header->OrderToIndex(p)));
        return captions;
    }
    // Looks through the standard columns before the custom ones and gives an empty string for an
    // unknown caption.
    static QString OrderOf(const QString& caption) {
        for (const QList<TitleFieldInfo>* list : {&g_AppConfig.TitleFields, &g_AppConfig.CustomTitleFields})
            for (const TitleFieldInfo& column : *list)
                if (column.caption == caption) return column.OrderIndex;
        return {};
    }
    // Chooses the menu entry of that caption while the header's menu is up.
    QStringList ChooseInHeaderMenu(const QString& caption) {
        QStringList entries;
        // The click at the end does not return while the menu is open, so the work is queued
        // beforehand and runs inside the menu's own event loop. That also keeps the references to
        // the locals valid. When no menu came up, the list stays empty.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                // An entry with a submenu stands for its items, which are listed as "group/item",
                // and a checked item gets a plus, as in "发票信息/录入人+". The caption is compared with
                // the bare item text, so callers pass it without group or plus.
                const QList<QAction*> items = action->menu() != nullptr ? action->menu()->actions() : QList{action};
                for (QAction* item : items) {
                    entries.append((action->menu() != nullptr ? action->text() + "/" : QString()) + item->text() +
                                   (item->isChecked() ? "+" : ""));
                    if (item->text() == caption) chosen = item;
                }
            }
            menu->close();
            if (chosen != nullptr) chosen->trigger();
        });
        CHeaderCtrlCl* header = view->m_listInvoice.GetHeaderCtrl();
        // Five pixels into column 2, the first data column.
        QTest::mouseClick(header->viewport(), Qt::RightButton, {}, QPoint(header->sectionViewportPosition(2) + 5, 5));
        return entries;
    }
    // An invoice's index on the page is also its row in the list. A reload can change it, so look
    // it up again after a save; -1 means the invoice is not on this page.
    int RowOf(int id) const {
        for (int i = 0; i < view->m_vecInvoices.size(); ++i)
            if (view->m_vecInvoices[i].id == id) return i;
        return -1;
    }
    void ClickCell(int row, int column) {
        QRect cell;
        // The rectangle counts from the list control, but the click goes to its viewport, so the
        // viewport's offset is taken off.
        view->m_listInvoice.GetSubItemRect(row, column, LVIR_BOUNDS, cell);
        QTest::mouseClick(view->m_listInvoice.viewport(), Qt::LeftButton, {},
                          cell.center() - view->m_listInvoice.viewport()->pos());
    }
    // Opens the editor over the cell, types the text in place of its own and
    // presses Enter.
    void EditCell(int id, int column, const QString& text) {
        const int row = RowOf(id);
        ASSERT_GE(row, 0) << id;
        ClickCell(row, column);
        ASSERT_TRUE(view->m_editCellValue.isVisible());
        // Wait for the focus before typing, as the editor may get it only after the click has
        // returned.
        ASSERT_TRUE(WaitUntil([&] { return view->m_editCellValue.hasFocus(); }));
        view->m_editCellValue.selectAll();
        // keyClicks with an empty text presses nothing, so the old value, selected just before, is
        // removed with Delete.
        if (text.isEmpty()) QTest::keyClick(&view->m_editCellValue, Qt::Key_Delete);
        QTest::keyClicks(&view->m_editCellValue, text);
        QTest::keyClick(&view->m_editCellValue, Qt::Key_Return);
    }
    QList<QJsonObject> MomeUpdates() const { return RequestsTo("/invoices/updatemome"); }
};

// Ledger numbers 002 to 006 shown, the purchase list's digits elsewhere.
class LedgerColumns : public ColumnsAndValues {
protected:
    void SetUp() override {
        ColumnsAndValues::SetUp();
        OpenView();
        // The columns are replaced once the view is open, so it has to set up its list again and
        // refill it. The data columns then stand at positions 2 to 6.
        g_AppConfig.TitleFields = {Column("invoiceCode", U("发票代码"), 0, true, "001002999"),
                                   Column("invoiceNumber", U("发票号码"), 0, true, "002003999"),
                                   Column("billingDate", U("开票日期"), 0, true, "003004999"),
                                   Column("amountTax", U("税额"), 0, true, "004005999"),
                                   Column("inputer", U("录入人"), 1, true, "005006999"),
                                   Column("checkCode", U("校验码"), 1, false, "006999999")};
        // The organisation's custom fields, not shown in the ledger.
        g_AppConfig.CustomFieldSetup.openMome = 1;
        g_AppConfig.CustomTitleFields = {Column("mome1", U("项目编号"), 11, false, "999999999"),
                                         Column("mome2", U("成本中心"), 11, false, "999999999")};
        view->SetupListColumns();
        view->FillList();
    }
};

TEST_F(LedgerColumns, TheMenuHidesAndShowsColumnsAndRenumbersOnlyTheLedgersDigits) {
    const QStringList entries = ChooseInHeaderMenu(U("税额"));
    EXPECT_EQ(entries, (QStringList{U("发票代码+"), U("发票号码+"), U("开票日期+"), U("税额+"), U("发票信息/录入人+"),
                                    U("发票信息/校验码"), U("自定义字段/项目编号"), U("自定义字段/成本中心")}));
    // The first and last groups stay as they were. In the middle one 005 becomes 999, and the
    // column behind it moves from 006 to 005.
    EXPECT_EQ(OrderOf(U("税额")), "004999999");
    EXPECT_EQ(OrderOf(U("录入人")), "005005999") << "the columns after it move up";
    EXPECT_EQ(OrderOf(U("开票日期")), "003004999");
    EXPECT_EQ(Captions(), (QStringList{U("发票代码"), U("发票号码"), U("开票日期"), U("录入人")}));
    EXPECT_GT(view->m_listInvoice.GetItemCount(), 0) << "the rows come back";

    ChooseInHeaderMenu(U("税额"));
    // 录入人 now has the highest number, 005, so the column returns as 006 at the end and not at its
    // former place. The next one shown gets 007.
    EXPECT_EQ(OrderOf(U("税额")), "004006999") << "after the highest shown number";
    EXPECT_EQ(Captions().last(), U("税额"));
    ChooseInHeaderMenu(U("校验码"));
    EXPECT_EQ(OrderOf(U("校验码")), "006007999");
}

// The order after a drag reaches the column files when the document closes,
// and a new start reads it from there.
TEST_F(LedgerColumns, ADraggedOrderIsStoredAndReadBackFromTheColumnFiles) {
    CHeaderCtrlCl* header = view->m_listInvoice.GetHeaderCtrl();
    // Both arguments are positions. 税额 goes from 5 to 2 and takes 002, the three columns it passes
    // move up to 003, 004 and 005, and 录入人 behind them keeps 006.
    header->moveSection(5, 2);  // "税额" first of the data columns
    ASSERT_TRUE(WaitUntil([] { return OrderOf(U("税额")).mid(3, 3) == "002"; }));
    EXPECT_EQ(OrderOf(U("税额")), "004002999");
    EXPECT_EQ(OrderOf(U("发票代码")), "001003999");
    EXPECT_EQ(OrderOf(U("录入人")), "005006999");

    // The view goes before its document. The list in memory is then cleared, so that the order
    // checked at the end can come only from the files.
    view.reset();
    document.reset();  // writes the column files
    g_AppConfig.TitleFields.clear();
    QString version;
    ASSERT_EQ(g_AppConfig.LoadTitleFields(version, g_AppConfig.TitleFields), 0);
    OpenView();
    EXPECT_EQ(Captions(), (QStringList{U("税额"), U("发票代码"), U("发票号码"), U("开票日期"), U("录入人")}));
}

// The organisation's custom fields mome1 (项目编号) and mome2 (成本中心) as
// columns of the ledger; invoice 202 holds mome1 only.
class CustomValues : public ColumnsAndValues {
protected:
    void SetUp() override {
        ColumnsAndValues::SetUp();
        OpenView();
        g_AppConfig.CustomFieldSetup.openMome = 1;
        g_AppConfig.TitleFields = {Column("invoiceNumber", U("发票号码"), 0, true, "001001999")};
        g_AppConfig.CustomTitleFields = {Column("mome1", U("项目编号"), 11, true, "002002999"),
                                         Column("mome2", U("成本中心"), 11, true, "003003999")};
        // The company node lists the invoices 202 and 203 that the tests edit.
        view->m_treeTime.SelectItem(Node({U("全部数据"), U("示例科技有限公司")}));
        view->SetupListColumns();
        view->FillList();
        // The two column constants depend on this order: data starts at index 2 with the invoice
        // number, so the custom fields are 3 and 4. If it fails, the test body does not run.
        ASSERT_EQ(Captions(), (QStringList{U("发票号码"), U("项目编号"), U("成本中心")}));
        // Drops the requests made while opening, so that the tests count their own.
        ForgetRequests();
    }
    static constexpr int kMome1 = 3, kMome2 = 4;
};

TEST_F(CustomValues, AChangedValueGoesWithEveryCustomValueInColumnOrder) {
    const int row = RowOf(202);
    ClickCell(row, kMome2);
    ASSERT_TRUE(view->m_editCellValue.isVisible());
    QRect cell;
    view->m_listInvoice.GetSubItemRect(row, kMome2, LVIR_LABEL, cell);
    // The cell's rectangle is relative to the list, while the editor's place is relative to the
    // parent they share, so the list's own offset is added.
    EXPECT_EQ(view->m_editCellValue.geometry().topLeft(), cell.topLeft() + view->m_listInvoice.geometry().topLeft());
    EXPECT_LE(view->m_editCellValue.geometry().right(), view->m_listInvoice.geometry().right());

    EditCell(202, kMome2, "new");
    ASSERT_EQ(MomeUpdates().size(), 1);
    EXPECT_EQ(Field(MomeUpdates()[0], "invId"), "202");
    // Only mome2 was edited, but mome1 goes along with its stored value; the request carries the
    // full set and not just the change.
    EXPECT_EQ(Field(MomeUpdates()[0], "mome"), R"({"mome1":"XM-2024-017","mome2":"new"})");
    EXPECT_FALSE(view->m_editCellValue.isVisible());
    EXPECT_EQ(view->m_nEditRow, -1);
    // The row is looked up again because saving reloads the page.
    EXPECT_EQ(view->m_listInvoice.GetItemText(RowOf(202), kMome2), "new") << "the page read again";

    // Unchanged, or empty where nothing was ever set: nothing is sent.
    ForgetRequests();
    EditCell(202, kMome1, "XM-2024-017");
    EditCell(203, kMome2, "");
    EXPECT_TRUE(MomeUpdates().isEmpty());
    EXPECT_FALSE(view->m_editCellValue.isVisible());
    EXPECT_TRUE(boxes.isEmpty());

    // No detail dialog for a custom cell; the other cells open it.
    int opened = 0;
    // Replaces the opening of the detail dialog with a counter, so a double click that did reach
    // it would be counted and not block the test.
    view->m_openDetail = [&](const InvoiceInfo&, const QList<InvoiceInfo>&, int) { ++opened; };
    QRect custom;
    view->m_listInvoice.GetSubItemRect(RowOf(202), kMome1, LVIR_BOUNDS, custom);
    QTest::mouseDClick(view->m_listInvoice.viewport(), Qt::LeftButton, {},
                       custom.center() - view->m_listInvoice.viewport()->pos());
    EXPECT_EQ(opened, 0);
}

TEST_F(CustomValues, RefusalsSayWhyAndChangedFieldsRebuildTheColumns) {
    // The organisation's fields change behind the view: mome2 goes, mome3 comes.
    QString message;
    // The view still shows mome2 while the service no longer knows it, so the save below is
    // refused. Putting the fields back afterwards lets the later cases fail for their own reasons.
    ASSERT_EQ(g_ServiceClient.SetMome(11, 1, U(R"({"mome1":"项目编号","mome3":"区域"})"), message), 0);
    EditCell(202, kMome2, "new");
    ASSERT_EQ(MomeUpdates().size(), 1);
    ASSERT_EQ(boxes.size(), 1);
    // Checks that some text is shown, without fixing its wording.
    EXPECT_FALSE(boxes[0].text.isEmpty());
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_FALSE(Captions().contains(U("成本中心"))) << "rebuilt from the organisation's fields";
    EXPECT_TRUE(view->m_editCellValue.isVisible()) << "the editor stays";
    ASSERT_EQ(g_ServiceClient.SetMome(11, 1, U(R"({"mome1":"项目编号","mome2":"成本中心"})"), message), 0);

    // A refusal without a message, and a lost reply, for which the client
    // itself has a message.
    struct Case {
        const char* kind;
        const char* message;
        const char* shown;
    };
    // The text shown is the service's message when there is one, the view's own "保存失败！" when that
    // is empty, and the client's message when the reply is lost.
    const Case cases[] = {{"code", "发票不存在或已删除", "发票不存在或已删除"},
                          {"code", "", "保存失败！"},
                          {"noreply", "", "客户端数据解析异常,请联系客服！"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.shown);
        boxes.clear();
        // The first refusal left the editor open. It is hidden so that each case starts by opening
        // it anew.
        view->m_editCellValue.hide();
        DevService::Instance().InjectFault("/invoices/updatemome", c.kind, 20004, U(c.message));
        // "XM-9" differs from the stored value; an unchanged one would send nothing and never meet
        // the fault.
        EditCell(202, kMome1, "XM-9");
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].text, U(c.shown));
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        // Unlike the refusal for changed fields above, these close the editor and give up the
        // edit.
        EXPECT_FALSE(view->m_editCellValue.isVisible());
        EXPECT_EQ(view->m_nEditRow, -1);
    }
}
