// The print-choice dialog driven offscreen: its part boxes, the voucher rows
// it adds, the row checks and what "打印" hands back.
#include "FormPrintTest.h"

#include <CDlgReimbursePrint.h>
#include <CListCtrlCl.h>
#include <InvoiceFixtures.h>

#include <QFile>
#include <QImage>

#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

namespace {

// The number is stored twice, as a member and as an "invoiceNumber" item in fields; the sort test
// below finds that same name as the key in mapSort. The default picture path names a file that the
// tests here never store, so an entry has a real picture only where a test sets imgPath itself.
InvoiceInfo Item(int id, int invoiceType, const char* number, const char* voucherPath = "") {
    InvoiceInfo entry;
    entry.id = id;
    entry.invoiceType = invoiceType;
    entry.invoiceNumber = QString::fromLatin1(number);
    FieldItem field;
    field.field = QStringLiteral("invoiceNumber");
    field.value = entry.invoiceNumber;
    entry.fields.append(field);
    entry.invoiceCode = QStringLiteral("0440");
    entry.voucherPath = QString::fromLatin1(voucherPath);
    entry.examineState = 2;
    entry.imgPath = QStringLiteral("p/none.jpg");
    return entry;
}

// Type 101 is what makes an entry an attachment in these tests, and it carries no invoice number.
InvoiceInfo Annex(int id) { return Item(id, 101, ""); }

}  // namespace

class PrintChoice : public FormPrintTest {
protected:
    // A test may call this more than once. The assignment destroys the dialog shown before, so a
    // pointer taken from Box or a reference from List() must be fetched again afterwards.
    void Open(const QList<InvoiceInfo>& entries) {
        dialog = std::make_unique<CDlgReimbursePrint>();
        dialog->nListSource = 2;
        dialog->SetData(entries);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    // The dialog's controls carry their numeric id, written in decimal, as their object name. The
    // result is null when no check box has that id.
    QCheckBox* Box(int id) const { return dialog->findChild<QCheckBox*>(QString::number(id)); }
    QString Cell(int row, int column) const { return dialog->List().GetItemText(row, column); }
    // A click into the first column of the row, beside its check box.
    void ClickRow(int row) {
        CListCtrlCl& list = dialog->List();
        // visualRect answers in viewport coordinates, so the click goes to the list's viewport and
        // not to the list widget itself.
        const QRect cell = list.visualRect(list.model()->index(row, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 1, cell.center().y()));
    }
    void ClickHeader(int column) {
        CListCtrlCl& list = dialog->List();
        QHeaderView* header = list.horizontalHeader();
        // Half the section's width puts the click in its middle, clear of the borders where a
        // header takes a press as the start of a resize.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    int CheckedRows() const {
        int checked = 0;
        for (int row = 0; row < dialog->List().GetItemCount(); ++row) checked += dialog->List().GetCheck(row) ? 1 : 0;
        return checked;
    }

    std::unique_ptr<CDlgReimbursePrint> dialog;
};

// Columns: 0 check, 1 clip, 2 发票类型, 3 序号, 4 发票号码, 5 价税合计.
constexpr int kTypeColumn = 2, kNumberColumn = 4;

TEST_F(PrintChoice, WithoutAttachmentsEInvoicesAndVouchersTheirBoxesAreOffAndBothTablesChosen) {
    // Neither type 1 nor type 3 counts as an e-invoice, and there is no voucher path and no entry
    // of type 101, so the three boxes have nothing to act on.
    Open({Item(1, 1, "N1"), Item(2, 3, "N2")});
    EXPECT_EQ(dialog->windowTitle(), U("报销单打印界面"));
    for (int id : {CDlgReimbursePrint::IDC_CHECK_ANNEX, CDlgReimbursePrint::IDC_CHECK_EINVOICE,
                   CDlgReimbursePrint::IDC_CHECK_VOUCHER})
        EXPECT_FALSE(Box(id)->isEnabled()) << id;
    EXPECT_TRUE(Box(CDlgReimbursePrint::IDC_CHECK_MAIN)->isChecked());
    EXPECT_TRUE(Box(CDlgReimbursePrint::IDC_CHECK_DETAIL)->isChecked());
    EXPECT_EQ(dialog->List().GetItemCount(), 2);
    EXPECT_EQ(dialog->List().GetHeaderText(kNumberColumn).trimmed(), U("发票号码"));

    // Two entries enable three boxes: the first is an e-invoice by its type 8 and also has a
    // voucher, the second is an attachment.
    Open({Item(1, 8, "N1", "v/1.pdf"), Annex(2)});
    for (int id : {CDlgReimbursePrint::IDC_CHECK_ANNEX, CDlgReimbursePrint::IDC_CHECK_EINVOICE,
                   CDlgReimbursePrint::IDC_CHECK_VOUCHER})
        EXPECT_TRUE(Box(id)->isEnabled()) << id;
}

TEST_F(PrintChoice, EachVoucherRowStandsDirectlyBelowItsInvoiceAlsoAfterASort) {
    // Three invoices, two of them with a voucher path, give five rows. The numbers are out of
    // order on purpose, so that a sort has to move rows in either direction.
    Open({Item(1, 1, "N2"), Item(2, 1, "N3", "v/3.pdf"), Item(3, 10, "N1", "v/1.pdf")});
    EXPECT_EQ(dialog->nVoucherCount, 2);
    const auto expectBelow = [this](const QStringList& numbers) {
        ASSERT_EQ(dialog->List().GetItemCount(), 5);
        for (int row = 0; row < 5; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(Cell(row, kNumberColumn), numbers[row]);
            // A voucher row repeats the number of the invoice above it, and the invoices' own
            // numbers differ. In N2, N3, N3, N1, N1 rows 2 and 4 equal their predecessor and must
            // be vouchers, while row 3 has N1 below N3 and must not.
            const bool voucher = row > 0 && Cell(row, kNumberColumn) == Cell(row - 1, kNumberColumn);
            EXPECT_EQ(Cell(row, kTypeColumn) == U("查验凭证"), voucher);
            EXPECT_EQ(CDlgReimbursePrint::IsVoucher(dialog->vecItems[row]), voucher);
        }
    };
    expectBelow({"N2", "N3", "N3", "N1", "N1"});
    EXPECT_EQ(dialog->vecItems[2].imgPath, "v/3.pdf") << "a voucher shows its invoice's voucher";

    ClickHeader(kNumberColumn);
    // Sorting is recorded under the field's name, not the column index, and one clicked column
    // leaves one key.
    ASSERT_EQ(dialog->mapSort.keys(), QStringList{"invoiceNumber"});
    const QStringList descending{"N3", "N3", "N2", "N1", "N1"}, ascending{"N1", "N1", "N2", "N3", "N3"};
    // The test does not fix which direction a click gives; it reads it from mapSort, where 0
    // stands for descending, and expects the matching order. Either way a voucher has to travel
    // with its invoice.
    expectBelow(dialog->mapSort.value("invoiceNumber") == 0 ? descending : ascending);
    ClickHeader(kNumberColumn);
    expectBelow(dialog->mapSort.value("invoiceNumber") == 0 ? descending : ascending);
    EXPECT_NE(Cell(0, kNumberColumn), Cell(2, kNumberColumn));
}

TEST_F(PrintChoice, PartBoxesFollowTheRowsOfTheirKindAndCompleteAPartlyCheckedKind) {
    // No entry has a voucher, so rows and entries share their indexes: attachments in rows 1, 2
    // and 4, e-invoices in rows 0 and 3.
    Open({Item(1, 8, "N1"), Annex(11), Annex(12), Item(2, 10, "N2"), Annex(13)});
    QCheckBox* annexes = Box(CDlgReimbursePrint::IDC_CHECK_ANNEX);
    QCheckBox* eInvoices = Box(CDlgReimbursePrint::IDC_CHECK_EINVOICE);
    EXPECT_EQ(dialog->nAnnexCount, 3);
    EXPECT_EQ(dialog->nEInvoiceCount, 2) << "type 8 counts like type 10";

    ClickRow(1);
    EXPECT_TRUE(dialog->List().GetCheck(1));
    EXPECT_EQ(annexes->checkState(), Qt::PartiallyChecked);
    // Clicking a partly checked box must fill up its kind to three of three; only the next click,
    // on a fully checked box, clears it.
    QTest::mouseClick(annexes, Qt::LeftButton);
    for (int row : {1, 2, 4}) EXPECT_TRUE(dialog->List().GetCheck(row)) << row;
    EXPECT_EQ(annexes->checkState(), Qt::Checked);
    EXPECT_EQ(CheckedRows(), 3);
    QTest::mouseClick(annexes, Qt::LeftButton);
    EXPECT_EQ(annexes->checkState(), Qt::Unchecked);
    EXPECT_EQ(CheckedRows(), 0);

    ClickRow(0);
    EXPECT_EQ(eInvoices->checkState(), Qt::PartiallyChecked) << "the type-8 invoice alone";
    ClickRow(3);
    EXPECT_EQ(eInvoices->checkState(), Qt::Checked) << "the type-10 one completes the kind";
    // Two of the five rows are checked here, and the header's check stands for the whole list.
    EXPECT_FALSE(dialog->List().GetHeaderCheck());

    // Column 0 holds the checks, so a click on its header checks or clears the list instead of
    // sorting it, and the part boxes have to follow.
    ClickHeader(0);
    EXPECT_EQ(CheckedRows(), 5);
    EXPECT_TRUE(dialog->List().GetHeaderCheck());
    EXPECT_EQ(annexes->checkState(), Qt::Checked);
    ClickHeader(0);
    EXPECT_EQ(CheckedRows(), 0);
    EXPECT_EQ(eInvoices->checkState(), Qt::Unchecked);
}

TEST_F(PrintChoice, PrintWithNothingChosenSaysSoAndStaysOpenElseHandsBackTheCheckedRowsInOrder) {
    // The rows become 0 for N1, 1 for its voucher, 2 for the attachment and 3 for N2.
    Open({Item(1, 1, "N1", "v/1.pdf"), Annex(11), Item(2, 1, "N2")});
    // Both table boxes start out checked, so they must be cleared before nothing at all is chosen.
    Box(CDlgReimbursePrint::IDC_CHECK_MAIN)->setChecked(false);
    Box(CDlgReimbursePrint::IDC_CHECK_DETAIL)->setChecked(false);
    auto* print = dialog->findChild<QPushButton*>(QString::number(CDlgReimbursePrint::IDC_BTN_PRINT));
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{U("请选择打印内容!")});
    EXPECT_TRUE(dialog->isVisible());
    // A result of 0 is also what a rejected dialog reports, so it is the visibility check above
    // that shows the dialog stayed open.
    EXPECT_EQ(dialog->result(), 0);

    // The rows are checked from the bottom up, yet vecSelected must follow the list: the voucher
    // of row 1 first, then the invoice with id 2 from row 3.
    ClickRow(3);
    ClickRow(1);
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->bPrintMainTable);
    EXPECT_FALSE(dialog->bPrintDetailTable);
    ASSERT_EQ(dialog->vecSelected.size(), 2);
    EXPECT_TRUE(CDlgReimbursePrint::IsVoucher(dialog->vecSelected[0]));
    EXPECT_EQ(dialog->vecSelected[1].id, 2);
    // Still the one message from the first attempt, so the second one printed without complaint.
    EXPECT_EQ(boxes.size(), 1);
}

TEST_F(PrintChoice, TheSelectedEntryPreviewsAPdfByItsFirstPageAndAFailedDownloadByTheFailurePicture) {
    // The two pages differ in colour, so the centre pixel of the preview tells which of them was
    // rendered.
    InvoiceFixtures::StorePdf("p/two.pdf", {QColor(Qt::blue), QColor(Qt::green)});
    InvoiceInfo pdf = Item(1, 1, "N1"), missing = Item(2, 1, "N2");
    // Of the two names joined by a comma, the preview has to come from the PDF.
    pdf.imgPath = QStringLiteral("x.ofd,p/two.pdf");
    missing.imgPath = QStringLiteral("p/missing.jpg");
    Open({pdf, missing});
    // No row is selected by the test before this, so the dialog previews its first entry unasked.
    // The picture arrives later, which is why the check runs the event loop for up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->strPreviewPath.endsWith(".jpg") && QFile::exists(dialog->strPreviewPath), 10000);
    EXPECT_EQ(dialog->nPreviewResult, 0);
    EXPECT_TRUE(dialog->strPreviewPath.startsWith(CAppUtility::GetTempFolder()));
    QImage page(dialog->strPreviewPath);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(InvoiceFixtures::Near(page.pixelColor(page.rect().center()), Qt::blue)) << "the first page";
    // Cutting the last three characters turns a name such as a.jpg into a.pdf, the download beside
    // the rendered picture.
    EXPECT_FALSE(QFile::exists(dialog->strPreviewPath.chopped(3) + "pdf")) << "the PDF goes once rendered";

    // The new state and the mask are the same two flags, so row 1 becomes both selected and
    // focused, which starts its preview.
    dialog->List().SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->strPreviewPath, RemotePicture::FailedDownloadPicture(), 10000);
    EXPECT_NE(dialog->nPreviewResult, 0);
    EXPECT_EQ(dialog->invCurrent.id, 2);
}
