// The ledger's export command: button 1263 hands the ticked invoices to the
// export engine and the status label shows its report.
#include "LedgerViewTest.h"

#include <CInvoiceExporter.h>
#include <WorkbookTestSupport.h>

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

FieldItem Column(const char* key, const char* caption) {
    FieldItem column;
    column.field = key;
    column.exportCn = U(caption);
    return column;
}

}  // namespace

class LedgerExport : public LedgerViewTest {
protected:
    void SetUp() override {
        LedgerViewTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        CInvoiceExporter::SetExportDialogHook([this](const QList<InvoiceInfo>& invoices, ExportOptions& chosen) {
            offered.append(int(invoices.size()));
            chosen = options;
            return !cancelDialog;
        });
        options.strPathName = folder.filePath("ledger");
        options.strFileExt = ".xls";  // keeps empty text cells
        options.exportTemplate.invTypeList = "1,20";
    }
    // After the document has loaded the organisation's own columns.
    static void UseColumns() {
        g_AppConfig.ExportFields = {Column("invoiceNumber", "发票号码"), Column("companySeal", "公司印章"),
                                    Column("amountTax", "价税合计"), Column("invoiceLists", "货物明细"),
                                    Column("proportion", "抵扣率")};
    }
    void TearDown() override {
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
    for (const int id : {101, 102, 104, 106, 112})  // types 1, 10, 20, 27 and 101
        for (const InvoiceInfo& invoice : view->m_vecInvoices)
            if (invoice.id == id) ticked.append(invoice);
    ASSERT_EQ(ticked.size(), 5);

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
    EXPECT_EQ(offered, QList<int>({5}));
    EXPECT_FALSE(QFile::exists(options.strPathName + ".xls"));
    EXPECT_EQ(Status(), "");

    cancelDialog = false;
    view->m_listInvoice.setFocus();
    ASSERT_TRUE(WaitUntil([&] { return view->m_listInvoice.hasFocus(); }));
    QTest::keyClick(&view->m_listInvoice, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(offered, QList<int>({5, 5}));
    EXPECT_EQ(Status(), U("共导出 2 条数据！"));
    EXPECT_EQ(view->m_vecSelected.size(), 5);
    EXPECT_TRUE(boxes.isEmpty());
    const QJsonObject book = WorkbookTestSupport::ReadIndependently(options.strPathName + ".xls");
    EXPECT_EQ(book["sheets"][0]["name"].toString(), U("发票明细"));
    QStringList cells;
    for (const QJsonValue& cell : book["sheets"][0]["cells"].toArray())
        cells.append(QString("%1,%2 %3 %4")
                         .arg(cell["row"].toInt())
                         .arg(cell["col"].toInt())
                         .arg(cell["type"].toString(), cell["value"].toVariant().toString()));
    EXPECT_EQ(cells.mid(0, 4), QStringList({U("0,0 text 发票号码"), U("0,1 text 价税合计"), U("0,2 text 明细列表"),
                                            U("0,3 text 抵扣率")}));
    EXPECT_EQ(cells.filter(QRegularExpression("^1,0 ")), QStringList({"1,0 text 00000301"}));
    EXPECT_EQ(cells.filter(QRegularExpression("^2,0 ")).size(), 1) << "the train ticket's row: " << cells.join('|').toStdString();
    EXPECT_EQ(cells.filter(QRegularExpression("^1,1 ")), QStringList({"1,1 number 7813.95"}));
    EXPECT_TRUE(cells.filter(QRegularExpression("^3,")).isEmpty()) << cells.join('|').toStdString();
}
