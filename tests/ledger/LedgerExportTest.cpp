// The ledger's export commands: button 1263 hands the ticked invoices to the
// export engine, the tree menu's export a whole node's; the status label
// shows the engine's report.
#include "LedgerViewTest.h"

#include <CDlgProgress.h>
#include <CInvoiceExporter.h>
#include <WorkbookTestSupport.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

// Builds one export column as the configuration holds it: the key names the invoice field, the
// caption is the proposed header text. The exporter may use another header, as the first export
// test shows for invoiceLists.
FieldItem Column(const char* key, const char* caption) {
    FieldItem column;
    column.field = key;
    column.exportCn = U(caption);
    return column;
}

}  // namespace

// Runs the export command without its dialog: a hook answers in the dialog's place, notes in
// `offered` how many invoices it was shown, and hands back `options` or a cancel. Tests open the
// view, set the columns, start the export by button, key or tree command, and then read the status
// label, the recorded message boxes and the written workbook.
class LedgerExport : public LedgerViewTest {
protected:
    void SetUp() override {
        LedgerViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The hook copies `options` when the dialog would open, not here, so a test can still
        // change the path, the types or `cancelDialog` after SetUp.
        CInvoiceExporter::SetExportDialogHook([this](const QList<InvoiceInfo>& invoices, ExportOptions& chosen) {
            offered.append(int(invoices.size()));
            chosen = options;
            return !cancelDialog;
        });
        options.strPathName = folder.filePath("ledger");
        options.strFileExt = ".xls";  // keeps empty text cells
        // Invoices of types 1 and 20 pass this template; the others are left out of the workbook
        // even when ticked.
        options.exportTemplate.invTypeList = "1,20";
    }
    // After the document has loaded the organisation's own columns.
    static void UseColumns() {
        // Five columns go in and four come out: companySeal gets no column in the sheet, and
        // invoiceLists appears under the exporter's own header instead of the caption given here.
        g_AppConfig.ExportFields = {Column("invoiceNumber", "发票号码"), Column("companySeal", "公司印章"),
                                    Column("amountTax", "价税合计"), Column("invoiceLists", "货物明细"),
                                    Column("proportion", "抵扣率")};
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed; the
        // column list is global and would otherwise carry over into the next test.
        CInvoiceExporter::SetExportDialogHook({});
        g_AppConfig.ExportFields.clear();
        LedgerViewTest::TearDown();
    }
    QString Status() const { return Item<QLabel>(CViewBillManage::IDC_STATIC_EXPORT_STATUS)->text(); }
    void PressExport() const {
        QTest::mouseClick(Item<QAbstractButton>(CViewBillManage::IDC_BTN_EXPORT), Qt::LeftButton);
    }

    QTemporaryDir folder;
    ExportOptions options;
    bool cancelDialog = false;
    QList<int> offered;
};

TEST_F(LedgerExport, ExportsTheListedTypesOfTheTickedInvoicesAndKeepsTheTicks) {
    OpenView();
    UseColumns();
    view->m_treeTime.SelectItem(Node({U("全部数据"), U("示例科技（北京）有限公司")}));
    QList<InvoiceInfo> ticked;
    // The outer loop runs over the ids, so the ticked list is in this order whatever the order of
    // the view's list. With the template "1,20" just 101 and 104 remain for the workbook.
    for (const int id : {101, 102, 104, 106, 112})  // types 1, 10, 20, 27 and 101
        for (const InvoiceInfo& invoice : view->m_vecInvoices)
            if (invoice.id == id) ticked.append(invoice);
    ASSERT_EQ(ticked.size(), 5);

    // With nothing ticked the command stops at an error box, before the dialog is offered.
    PressExport();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.value(0).text, U("请选择导出数据!"));
    EXPECT_EQ(boxes.value(0).icon, QMessageBox::Critical);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(Status(), "");

    boxes.clear();
    view->m_vecSelected.Assign(ticked);
    cancelDialog = true;
    PressExport();
    // The dialog is offered all five ticked invoices; the type filter applies later, when the
    // workbook is written.
    EXPECT_EQ(offered, QList<int>({5}));
    EXPECT_FALSE(QFile::exists(options.strPathName + ".xls"));
    EXPECT_EQ(Status(), "");

    cancelDialog = false;
    view->m_listInvoice.setFocus();
    ASSERT_TRUE(WaitUntil([&] { return view->m_listInvoice.hasFocus(); }));
    // Ctrl+E on the list starts the same command as the button, so `offered` gains a second 5.
    QTest::keyClick(&view->m_listInvoice, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(offered, QList<int>({5, 5}));
    EXPECT_EQ(Status(), U("共导出 2 条数据！"));
    EXPECT_EQ(view->m_vecSelected.size(), 5);
    EXPECT_TRUE(boxes.isEmpty());
    const QJsonObject book = WorkbookTestSupport::ReadIndependently(options.strPathName + ".xls");
    EXPECT_EQ(book["sheets"][0]["name"].toString(), U("发票明细"));
    QStringList cells;
    // Each cell becomes one string of row, column, type and value, such as "1,1 number 7813.95",
    // so that a row or a column can be picked out by a pattern on its start.
    for (const QJsonValue& cell : book["sheets"][0]["cells"].toArray())
        cells.append(QString("%1,%2 %3 %4")
                         .arg(cell["row"].toInt())
                         .arg(cell["col"].toInt())
                         .arg(cell["type"].toString(), cell["value"].toVariant().toString()));
    EXPECT_EQ(cells.mid(0, 4), QStringList({U("0,0 text 发票号码"), U("0,1 text 价税合计"), U("0,2 text 明细列表"),
                                            U("0,3 text 抵扣率")}));
    // The invoice number has to be a text cell, since a number cell would lose the leading zeros.
    EXPECT_EQ(cells.filter(QRegularExpression("^1,0 ")), QStringList({"1,0 text 00000301"}));
    EXPECT_EQ(cells.filter(QRegularExpression("^2,0 ")).size(), 1) << "the train ticket's row: " << cells.join('|').toStdString();
    EXPECT_EQ(cells.filter(QRegularExpression("^1,1 ")), QStringList({"1,1 number 7813.95"}));
    // Row 0 is the header and rows 1 and 2 hold the two exported invoices, so a third data row
    // would mean that a filtered type got through.
    EXPECT_TRUE(cells.filter(QRegularExpression("^3,")).isEmpty()) << cells.join('|').toStdString();
}

// The tree menu's export of a whole node: its invoices fetched in pages of
// 300 behind the progress dialog, then exported as if they were ticked.
class TimeNodeExport : public LedgerExport {
protected:
    // The progress dialog's lines as the user saw them change, while the
    // command runs; `act` is called at each look with the dialog.
    QStringList WatchProgress(const std::function<void(CDlgProgress&)>& act = {}) {
        // The timer can fire only while OnExportTimeNode runs an event loop, which it does behind
        // its progress dialog. Texts are kept once each, in the order first seen; one that stays
        // for less than the 10 ms between looks can be missed.
        QStringList seen;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const QList<QLabel*> labels = view->m_dlgProgress.findChildren<QLabel*>();
            if (!view->m_dlgProgress.isVisible() || labels.size() < 2) return;
            for (const QLabel* label : labels.mid(0, 2))
                if (!label->text().isEmpty() && !seen.contains(label->text())) seen.append(label->text());
            if (act) act(view->m_dlgProgress);
        });
        watch.start(10);
        view->OnExportTimeNode();
        return seen;
    }
    // The page requests since the last ForgetRequests (a refused one has no
    // fields in the log).
    QList<QJsonObject> Pages() const { return Queries(); }
};

TEST_F(TimeNodeExport, EachLevelAsksForItsCompanyAndDate) {
    OpenView();
    // A cancelled dialog still counts as offered, so each level can be checked without writing a
    // workbook.
    cancelDialog = true;
    const QString branch = U("示例科技（北京）有限公司");
    struct Case {
        QStringList path;
        const char *orgId, *year, *month, *day;
    };
    // Each level below the root adds one field. The day goes out as the node shows it, without
    // padding: "12.1" gives month "12" and day "1".
    const Case cases[] = {
        {{U("全部数据")}, "0", "", "", ""},
        {{U("全部数据"), branch}, "2", "", "", ""},
        {{U("全部数据"), branch, U("2023年12月")}, "2", "2023", "12", ""},
        {{U("全部数据"), branch, U("2023年12月"), U("12.1")}, "2", "2023", "12", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join('/').toStdString());
        view->m_treeTime.SelectItem(Node(c.path));
        // Selecting the node comes first, so that just the export's own requests are counted.
        ForgetRequests();
        offered.clear();
        view->OnExportTimeNode();
        const QList<QJsonObject> pages = Pages();
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(Field(pages[0], "page"), "1");
        EXPECT_EQ(Field(pages[0], "length"), "300");
        EXPECT_EQ(Field(pages[0], "orgId"), c.orgId);
        EXPECT_EQ(Field(pages[0], "year"), c.year);
        EXPECT_EQ(Field(pages[0], "month"), c.month);
        EXPECT_EQ(Field(pages[0], "day"), c.day);
        EXPECT_EQ(offered.size(), 1) << "the node's invoices reach the export dialog";
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(TimeNodeExport, SixHundredFiftyInvoicesComeInThreePagesAndAreExportedInTheServicesOrder) {
    DevService::Instance().SeedLedger(650);
    OpenView();
    g_AppConfig.ExportFields = {Column("invoiceNumber", "发票号码")};
    options.exportTemplate.invTypeList = "1";
    view->m_treeTime.SelectItem(Node({U("全部数据")}));
    const QList<InvoiceInfo> ticked = view->m_vecInvoices.mid(0, 2);
    // Two ticks are set beforehand to show that exporting a node borrows the export list and
    // leaves the user's selection alone.
    view->m_vecSelected.Assign(ticked);
    view->m_strInputTime = "2024-04-01";
    view->m_strOrderBy = "inputTime";
    view->m_strSortType = "asc";
    // One hold for each of the three page requests keeps every progress text up long enough for
    // the timer to see it. They are injected after the node is selected, so that its query does
    // not use one up.
    for (int i = 0; i < 3; ++i) DevService::Instance().InjectHold("/invoices/getInvoices", 300);
    ForgetRequests();

    const QStringList seen = WatchProgress();
    const QList<QJsonObject> pages = Pages();
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Field(pages[i], "page"), QString::number(i + 1));
        EXPECT_EQ(Field(pages[i], "length"), "300");
        EXPECT_EQ(Field(pages[i], "inputTime"), "2024-04-01");
        EXPECT_EQ(Field(pages[i], "orderBy"), "inputTime");
        EXPECT_EQ(Field(pages[i], "sortType"), "asc");
    }
    EXPECT_TRUE(seen.contains(U("导出数据准备中···"))) << seen.join('|').toStdString();
    // Progress counts pages, not invoices: after the first of three it is 1/3 = 33.33%, although
    // 300 of 650 invoices would be 46.15%.
    for (const char* text : {"数据准备已完成 33.33%", "数据准备已完成 66.67%", "数据准备已完成 100.00%"})
        EXPECT_TRUE(seen.contains(U(text))) << text << " in " << seen.join('|').toStdString();

    EXPECT_EQ(offered, QList<int>({650}));
    EXPECT_EQ(Status(), U("共导出 650 条数据！"));
    const QJsonObject book = WorkbookTestSupport::ReadIndependently(options.strPathName + ".xls");
    QStringList numbers;
    for (const QJsonValue& cell : book["sheets"][0]["cells"].toArray())
        if (cell["col"].toInt() == 0 && cell["row"].toInt() > 0) numbers.append(cell["value"].toString());
    ASSERT_EQ(numbers.size(), 650);
    EXPECT_EQ(numbers.first(), "00000001");
    // Indexes 299 and 300 are the last invoice of page one and the first of page two, where a
    // lost, doubled or swapped page would show.
    EXPECT_EQ(numbers[299], "00000300");
    EXPECT_EQ(numbers[300], "00000301");
    EXPECT_EQ(numbers.last(), "00000650");
    ASSERT_EQ(view->m_vecSelected.size(), 2);
    EXPECT_EQ(view->m_vecSelected.Invoices()[0].id, ticked[0].id);
    EXPECT_EQ(view->m_vecSelected.Invoices()[1].id, ticked[1].id);
    EXPECT_EQ(view->m_exporter.m_vecSelInvoices.size(), 0) << "the export list is put back as it was";
    EXPECT_TRUE(view->m_exporter.m_vecTimeNodeInvoices.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(TimeNodeExport, AnEmptyNodeARefusedPageAndACancelExportNothing) {
    // An empty node: the export command finds nothing to export.
    DevService::Instance().SeedLedger(0);
    OpenView();
    view->OnExportTimeNode();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.value(0).text, U("请选择导出数据!"));
    EXPECT_TRUE(offered.isEmpty());

    // The second of three pages refused: nothing is exported.
    DevService::Instance().SeedLedger(650);
    boxes.clear();
    // The trailing 1 lets one request through, so page one succeeds and page two is refused. The
    // view has not been reloaded since the reseeding; the export learns the new page count from
    // the service's answers.
    DevService::Instance().InjectFault("/invoices/getInvoices", "code", 10001, U("查询失败"), 1);
    ForgetRequests();
    view->OnExportTimeNode();
    EXPECT_EQ(Pages().size(), 2);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(Status(), U("已终止导出"));
    EXPECT_TRUE(boxes.isEmpty());

    // Cancelled while the second page is on its way: nothing exported, the
    // label keeps its text.
    Item<QLabel>(CViewBillManage::IDC_STATIC_EXPORT_STATUS)->setText("before");
    DevService::Instance().InjectHold("/invoices/getInvoices", 1);
    // The short hold goes to page one and the long one to page two, which leaves time to press the
    // button while page two is still awaited.
    DevService::Instance().InjectHold("/invoices/getInvoices", 1500);
    ForgetRequests();
    bool cancelled = false;
    WatchProgress([&](CDlgProgress& progress) {
        // The click waits until the second request is logged and happens once, although the timer
        // keeps calling.
        if (cancelled || Pages().size() < 2) return;
        cancelled = true;
        QTest::mouseClick(progress.findChild<QPushButton*>(), Qt::LeftButton);
    });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(Pages().size(), 2) << "the worker stops after the page in flight";
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(Status(), "before");
    EXPECT_TRUE(boxes.isEmpty());
}
