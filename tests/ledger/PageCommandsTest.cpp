// The commands that re-read the page: every page selected behind the
// waiting dialog, sorting and checking from the header, the reset and the
// double click into the detail dialog.
#include "LedgerViewTest.h"

#include <CDateTimeCtrlEX.h>
#include <CDlgWaitingImg.h>
#include <HeaderClicks.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

// Each test empties the request log after its set-up and just before the command, so that what
// Queries and SentPages return was sent by that command alone.
class PageCommands : public LedgerViewTest {
protected:
    QCheckBox* AllPages() const { return Item<QCheckBox>(CViewBillManage::IDC_CHECK_ALL_PAGES); }
    // The point lies near the left edge, at half height, because a QCheckBox ignores clicks beside
    // its box and label.
    void ClickAllPages() { QTest::mouseClick(AllPages(), Qt::LeftButton, {}, QPoint(6, AllPages()->height() / 2)); }
    QStringList SentPages() const {
        QStringList pages;
        // Each query becomes "page/length", so the second page of 200 reads "2/200".
        for (const QJsonObject& query : Queries()) pages.append(Field(query, "page") + "/" + Field(query, "length"));
        return pages;
    }
    void ClickHeader(int column) { ClickHeaderSection(view->m_listInvoice.GetHeaderCtrl(), column); }
    // The ledger shows exactly these columns (key, caption), in this order.
    void UseColumns(const QList<std::pair<const char*, const char*>>& columns) {
        g_AppConfig.TitleFields.clear();
        for (int i = 0; i < columns.size(); ++i) {
            TitleFieldInfo column;
            column.key = columns[i].first;
            column.caption = U(columns[i].second);
            column.bShow = 2;
            column.bVisible = 2;
            column.strVisible = "111111";
            // Zero-padded to three digits, the positions sort as text in the order of the columns.
            column.OrderIndex = QString("999%1999999999999").arg(i + 1, 3, 10, QChar('0'));
            g_AppConfig.TitleFields.append(column);
        }
        view->SetupListColumns();
        view->FillList();
    }
    int HeaderImage(int column) const { return HeaderPictureOf(view->m_listInvoice.GetHeaderCtrl(), column); }
    // An empty list gives false, so that a page that failed to load can't pass as fully checked.
    bool AllRowsChecked() const {
        for (int row = 0; row < view->m_listInvoice.GetItemCount(); ++row)
            if (!view->m_listInvoice.GetCheck(row)) return false;
        return view->m_listInvoice.GetItemCount() > 0;
    }
};

TEST_F(PageCommands, EveryPageIsSelectedInPagesOf200AndUntickingClearsIt) {
    DevService::Instance().SeedLedger(450);
    OpenView();
    ForgetRequests();
    ClickAllPages();
    // The select-all reads the ledger afresh from page 1 in its own page size: 450 invoices take
    // two pages of 200 and one of 50.
    EXPECT_EQ(SentPages(), (QStringList{"1/200", "2/200", "3/200"}));
    EXPECT_EQ(view->m_vecSelected.size(), 450);
    EXPECT_TRUE(AllPages()->isChecked());
    EXPECT_TRUE(view->m_listInvoice.GetHeaderCheck());
    EXPECT_TRUE(AllRowsChecked());
    view->m_btnNext.click();
    EXPECT_EQ(view->m_nCurPage, 2);
    EXPECT_TRUE(AllRowsChecked()) << "another page, checked from the selection";
    view->m_btnPrev.click();
    EXPECT_TRUE(AllRowsChecked());

    // The second click unticks the box and drops the whole selection, the invoices of unseen pages
    // included.
    ClickAllPages();
    EXPECT_FALSE(AllPages()->isChecked());
    EXPECT_TRUE(view->m_vecSelected.isEmpty());
    EXPECT_FALSE(view->m_listInvoice.GetHeaderCheck());
    EXPECT_FALSE(view->m_listInvoice.GetCheck(0));
    // 450 invoices are selected without any question; the next test has the size that asks.
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PageCommands, AboveTwoThousandItAsksFirstAndCancelSendsNothing) {
    DevService::Instance().SeedLedger(2001);
    OpenView();
    // One invoice is selected beforehand, so that a cancel which cleared or extended the selection
    // would change the count of 1.
    view->m_vecSelected.Append(view->m_vecInvoices[0]);
    ForgetRequests();
    // The answer has to be in place before the click, because the question comes up while the
    // click is being handled.
    boxAnswer = IDCANCEL;
    ClickAllPages();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("数据量偏大,全选操作耗时增加！"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // The click had ticked the box, so the cancel has to take the tick back.
    EXPECT_FALSE(AllPages()->isChecked());
    EXPECT_TRUE(Queries().isEmpty());
    EXPECT_EQ(view->m_vecSelected.size(), 1);
}

// Esc while page 2 is held: page 1 is kept, the held reply dropped.
TEST_F(PageCommands, EscKeepsThePagesLoadedBeforeItAndDropsTheReplyInFlight) {
    DevService::Instance().SeedLedger(450);
    OpenView();
    ForgetRequests();
    // Page 1 passes at once, page 2 is held.
    DevService::Instance().InjectHold("/invoices/getInvoices", 1500, 1);
    // Owns the timer, so that it ends with this scope even when an ASSERT leaves the test early;
    // its slot refers to locals.
    QObject watch;
    auto* escape = new QTimer(&watch);
    // The click does not return while the waiting dialog is open, so the key has to come from a
    // timer that runs in the dialog's own event loop.
    QObject::connect(escape, &QTimer::timeout, [&] {
        auto* waiting = qobject_cast<CDlgWaitingImg*>(QApplication::activeModalWidget());
        // Two logged queries mean that page 1 was answered and page 2 is out. An earlier Esc could
        // end the run with nothing loaded.
        if (waiting == nullptr || Queries().size() < 2) return;
        // Stopped before the key is sent, so Esc is pressed once; the check after the click reads
        // the stopped timer as proof that it was.
        escape->stop();
        QTest::keyClick(waiting, Qt::Key_Escape);
    });
    escape->start(5);
    ClickAllPages();
    EXPECT_FALSE(escape->isActive()) << "the wait ended by Esc";
    ASSERT_TRUE(WaitUntil([&] { return view->m_vecSelected.size() == 200; }, 10000));
    // The newest invoice comes first, so page 1 holds the 200 ids from 450 down to 251.
    EXPECT_EQ(view->m_vecSelected.Invoices().first().id, 450);
    EXPECT_EQ(view->m_vecSelected.Invoices().last().id, 251);
    EXPECT_TRUE(view->m_listInvoice.GetCheck(0));
    EXPECT_FALSE(AllPages()->isChecked());
    view.reset();  // waits for the select-all worker: every page it asked for is in the log
    EXPECT_EQ(SentPages(), (QStringList{"1/200", "2/200"})) << "no page after the Esc";
}

TEST_F(PageCommands, TheInputDateHeaderSortsAndColumnZeroChecksThePage) {
    OpenView();
    UseColumns({{"invoiceNumber", "发票号码"}, {"inputTime", "录 入 日 期"}, {"billingDate", "开票日期"}});
    // The keys start at list column 2, which puts the second one, inputTime, at 3.
    const int inputDate = 3, number = 2;
    // The configured caption has spaces between its characters, and the header shows it without
    // them.
    ASSERT_EQ(view->m_listInvoice.GetHeaderText(inputDate), U("录入日期"));
    struct Case {
        const char* sortType;
        int image;
    };
    // The first click sorts ascending and each further one turns the direction round. Picture 5
    // marks ascending and 4 descending.
    for (const Case& c : {Case{"asc", 5}, Case{"desc", 4}, Case{"asc", 5}}) {
        ForgetRequests();
        ClickHeader(inputDate);
        ASSERT_EQ(Queries().size(), 1);
        EXPECT_EQ(LastQueryField("orderBy"), "inputTime");
        EXPECT_EQ(LastQueryField("sortType"), c.sortType);
        // Sorting reads the current page again and does not jump to the first.
        EXPECT_EQ(LastQueryField("page"), QString::number(view->m_nCurPage));
        EXPECT_EQ(HeaderImage(inputDate), c.image);
        EXPECT_EQ(HeaderImage(1), 2) << "the picture-only column keeps its picture";
        const InvoiceInfo& first = view->m_vecInvoices.first();
        const InvoiceInfo& last = view->m_vecInvoices.last();
        // Comparing the two ends of the page is enough to tell the direction: the earliest time is
        // on top only when ascending.
        EXPECT_EQ(std::string(c.sortType) == "asc", first.inputTime < last.inputTime) << c.sortType;
    }
    // The invoice number does not sort: its header sends no query and leaves the arrow on the
    // input date.
    ForgetRequests();
    ClickHeader(number);
    EXPECT_TRUE(Queries().isEmpty());
    EXPECT_EQ(HeaderImage(inputDate), 5);

    // The header of column 0 works on the page shown: the first click selects its invoices and the
    // second takes them out again.
    ClickHeader(0);
    EXPECT_TRUE(AllRowsChecked());
    EXPECT_TRUE(view->m_listInvoice.GetHeaderCheck());
    EXPECT_EQ(view->m_vecSelected.size(), view->m_vecInvoices.size());
    ClickHeader(0);
    EXPECT_FALSE(view->m_listInvoice.GetCheck(0));
    EXPECT_TRUE(view->m_vecSelected.isEmpty());
}

TEST_F(PageCommands, ResetClearsTheFiltersButKeepsNodeBuySaleAndCustomFilter) {
    OpenView();
    const QStringList branch{U("全部数据"), U("示例科技（北京）有限公司")};
    view->m_treeTime.SelectItem(Node(branch));
    // Every text field gets a value, so that one the reset forgot would show up in the loop below.
    const std::pair<int, const char*> typed[] = {
        {CViewBillManage::IDC_EDIT_INPUTER, "张三"}, {CViewBillManage::IDC_EDIT_CODE, "3100"},
        {CViewBillManage::IDC_EDIT_NUMBER, "0001"},  {CViewBillManage::IDC_EDIT_AMOUNT_FROM, "1"},
        {CViewBillManage::IDC_EDIT_AMOUNT_TO, "9"},  {CViewBillManage::IDC_EDIT_SELLER, "销方"},
        {CViewBillManage::IDC_EDIT_BUYER, "购方"},   {CViewBillManage::IDC_EDIT_GOODS, "纸"}};
    for (const auto& [id, text] : typed) Item<QLineEdit>(id)->setText(U(text));
    // All four combos leave their first entry, the buy/sale one too, though it is the one expected
    // to stay there.
    for (int id : {CViewBillManage::IDC_COMBO_INPUT_WAY, CViewBillManage::IDC_COMBO_BILL_KIND,
                   CViewBillManage::IDC_COMBO_RECHECK, CViewBillManage::IDC_COMBO_BUY_SALE})
        Item<QComboBox>(id)->setCurrentIndex(1);
    view->m_comboInvoiceType.SetCheck(2, 1);
    Item<CDateTimeCtrlEX>(CViewBillManage::IDC_DATE_FROM)->SetTime(QDate(2024, 1, 1));
    Item<CDateTimeCtrlEX>(CViewBillManage::IDC_DATE_TO)->SetTime(QDate(2024, 2, 1));
    view->m_comboCustomField.setCurrentIndex(view->m_comboCustomField.findText(U("合同编号")));
    // QComboBox emits activated for a user's choice only, not for setCurrentIndex, so the signal
    // is sent by hand to make the view react.
    emit view->m_comboCustomField.activated(view->m_comboCustomField.currentIndex());
    Item<QLineEdit>(CViewBillManage::IDC_CUSTOM_VALUE_FIRST)->setText("HT");
    // Querying first puts the filters in force, so the reset has to undo more than typed text.
    view->m_btnQuery.click();
    // The filters may leave the page empty; value(0) then gives a default invoice, where an index
    // would run past the end.
    view->m_vecSelected.Append(view->m_vecInvoices.value(0));
    ForgetRequests();

    view->m_btnReset.click();
    for (const auto& [id, text] : typed) EXPECT_EQ(Item<QLineEdit>(id)->text(), "") << id;
    for (int id : {CViewBillManage::IDC_COMBO_INPUT_WAY, CViewBillManage::IDC_COMBO_BILL_KIND,
                   CViewBillManage::IDC_COMBO_RECHECK})
        EXPECT_EQ(Item<QComboBox>(id)->currentIndex(), 0) << id;
    EXPECT_EQ(Item<QComboBox>(CViewBillManage::IDC_COMBO_BUY_SALE)->currentIndex(), 1) << "kept";
    // The reset ticks every invoice type, and the query then carries an empty invoiceType, that
    // is, no restriction.
    for (int i = 0; i < view->m_comboInvoiceType.GetCount(); ++i) EXPECT_TRUE(view->m_comboInvoiceType.GetCheck(i)) << i;
    // GetTime needs somewhere to write a date; only its result counts, and GDT_NONE says that none
    // is set.
    QDate unused;
    for (int id : {CViewBillManage::IDC_DATE_FROM, CViewBillManage::IDC_DATE_TO})
        EXPECT_EQ(Item<CDateTimeCtrlEX>(id)->GetTime(unused), CDateTimeCtrlEX::GDT_NONE) << id;
    ASSERT_EQ(Queries().size(), 1);
    // The tree node and the custom filter still reach the service as orgId 2 and contractNo/HT.
    // The buy/sale combo keeps its entry, yet buySale reads back empty.
    const std::pair<const char*, const char*> sent[] = {
        {"page", ""},        {"orgId", "2"},         {"name", ""},          {"invoiceType", ""},
        {"inputType", ""},   {"collectionType", ""}, {"invoiceCode", ""},   {"invoiceNumber", ""},
        {"amountTax", ""},   {"endamountTax", ""},   {"salesName", ""},     {"purchaserName", ""},
        {"commodityName", ""}, {"buySale", ""},      {"billingDate", ""},   {"veragainState", ""},
        {"fieldKey", "contractNo"}, {"fieldValue", "HT"}};
    for (const auto& [key, value] : sent) EXPECT_EQ(LastQueryField(key), U(value)) << key;
    EXPECT_EQ(view->m_treeTime.currentItem(), Node(branch));
    EXPECT_TRUE(view->m_vecSelected.isEmpty());
}

TEST_F(PageCommands, TheDoubleClickHandsTheDetailDialogItsInputsAndReadsThePageAgain) {
    DevService::Instance().SeedLedger(30);
    OpenView();
    view->m_strPageLength = "10";
    view->m_btnQuery.click();
    view->m_btnNext.click();
    ASSERT_EQ(view->m_nCurPage, 2);
    // Holds copies, because the values are checked after the callback has returned.
    struct Opened {
        InvoiceInfo invoice;
        QList<int> page;
        int caller;
    };
    QList<Opened> opened;
    // Stands in for the detail dialog. The reply is injected from inside the callback, so that it
    // answers the read that follows the dialog.
    view->m_openDetail = [&](const InvoiceInfo& invoice, const QList<InvoiceInfo>& page, int caller) {
        QList<int> ids;
        for (const InvoiceInfo& i : page) ids.append(i.id);
        opened.append({invoice, ids, caller});
        // The page read afterwards comes back as page 1.
        DevService::Instance().InjectReply(
            "/invoices/getInvoices",
            QJsonObject{{"code", 0}, {"msg", ""},
                        {"data", QJsonObject{{"total", 29}, {"totalPage", 3}, {"page", 1}, {"invoices", QJsonArray()}}}});
    };
    ForgetRequests();
    QRect cell;
    // Page 2 holds ids 20 down to 11, so row 3 is invoice 17.
    view->m_listInvoice.GetSubItemRect(3, 2, LVIR_BOUNDS, cell);
    QTest::mouseDClick(view->m_listInvoice.viewport(), Qt::LeftButton, {},
                       cell.center() - view->m_listInvoice.viewport()->pos());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].invoice.id, 17);
    EXPECT_EQ(opened[0].page, (QList<int>{20, 19, 18, 17, 16, 15, 14, 13, 12, 11}));
    EXPECT_EQ(opened[0].caller, 3);
    ASSERT_EQ(Queries().size(), 1);
    // The injected reply leaves the request undecoded: page "2" as coded.
    EXPECT_TRUE(Queries()[0]["body"].toString().contains("&page=Mg==&")) << Queries()[0]["body"].toString().toStdString();
    EXPECT_EQ(view->m_nCurPage, 2) << "the reply named page 1";
    // The total and the empty list are taken from the reply, while the page number stays the
    // view's own.
    EXPECT_EQ(view->m_nTotal, 29);
    EXPECT_EQ(view->m_listInvoice.GetItemCount(), 0);
}
