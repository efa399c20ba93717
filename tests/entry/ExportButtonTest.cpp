// Button 1738 hands the ticked invoices to the export engine.
#include "EntryViewTest.h"

#include <AppMessageBox.h>
#include <CInvoiceExporter.h>
#include <WorkbookTestSupport.h>

#include <QMessageBox>
#include <QTemporaryDir>

namespace {

class ExportButtonTest : public EntryViewTest {
protected:
    // Both hooks are static state that outlives the test, and their lambdas hold references to
    // locals of the test body. They are emptied here, along with the global export fields, before
    // the base class tears down the view.
    void TearDown() override {
        SetAppMessageBoxHook({});
        CInvoiceExporter::SetExportDialogHook({});
        g_AppConfig.ExportFields.clear();
        EntryViewTest::TearDown();
    }
};

TEST_F(ExportButtonTest, ExportsTheTickedInvoicesWithTheSignedInUserAsInputer) {
    Seed(3);
    OpenView();
    ASSERT_TRUE(WaitUntil([&] { return view->m_listInvoice.GetItemCount() == 3; }));
    QStringList boxes;
    SetAppMessageBoxHook([&](const QMessageBox& box) {
        boxes.append(box.text());
        return IDOK;
    });
    QTemporaryDir folder;
    int offered = 0;
    // Takes the place of the user in the export dialog: notes how many invoices were offered,
    // picks the target path and extension separately, and returns true to let the export go on.
    // The type list is comma-terminated, so two invoices of type 4 would give "4,4,".
    CInvoiceExporter::SetExportDialogHook([&](const QList<InvoiceInfo>& invoices, ExportOptions& options) {
        offered = int(invoices.size());
        options.strPathName = folder.filePath("purchase");
        options.strFileExt = ".xlsx";
        options.exportTemplate.name = QString::fromUtf8("采购导出");
        for (const InvoiceInfo& invoice : invoices) options.exportTemplate.invTypeList += QString::number(invoice.invoiceType) + ",";
        return true;
    });
    FieldItem inputType;
    inputType.field = "inputType";
    inputType.exportCn = QString::fromUtf8("业务类型");
    FieldItem inputer;
    inputer.field = "inputer";
    inputer.exportCn = QString::fromUtf8("录入人");
    g_AppConfig.ExportFields = {inputType, inputer};

    QTest::mouseClick(view->findChild<QAbstractButton*>(QString::number(CViewBillInputPurchase::IDC_BTN_EXPORT)),
                      Qt::LeftButton);
    // With nothing ticked, the click ends in the message box and no invoice reaches the dialog
    // hook.
    EXPECT_EQ(boxes, QStringList({QString::fromUtf8("请选择导出数据!")}));
    EXPECT_EQ(offered, 0);

    boxes.clear();
    // Ticks the first two of the three seeded invoices directly in the view's vector, without
    // going through the list's check boxes.
    view->m_vecChecked = view->m_vecInvoice.mid(0, 2);
    QTest::mouseClick(view->findChild<QAbstractButton*>(QString::number(CViewBillInputPurchase::IDC_BTN_EXPORT)),
                      Qt::LeftButton);
    EXPECT_EQ(offered, 2);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    const QJsonArray cells = WorkbookTestSupport::ReadIndependently(folder.filePath("purchase.xlsx"))["sheets"][0]["cells"].toArray();
    QStringList texts;
    for (const QJsonValue& cell : cells) texts.append(cell["value"].toString());
    // The cells come as one flat list, row by row: two captions in the order of ExportFields, then
    // two values for either invoice, six texts in all.
    EXPECT_EQ(texts, QStringList({QString::fromUtf8("业务类型"), QString::fromUtf8("录入人"), QString::fromUtf8("采购"),
                                  g_CurrentUser.name, QString::fromUtf8("采购"), g_CurrentUser.name}));
}

}  // namespace
