// The form pane's print command through the print-to-PDF output, read back
// with poppler: the form's tables from the service's PDF, the chosen entries
// in their boxes, the refusals, and the drawing of invoices for printing.
#include "FormPrintTest.h"

#include <CDlgReimbursePrint.h>
#include <CListCtrlCl.h>
#include <CViewExpenseShowTable.h>
#include <InvoiceFixtures.h>
#include <RemotePicture.h>
#include <PrintedPdf.h>
#include <TestPdf.h>
#include <VirtualImageFile.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Each channel is either 0 or 255, which keeps the colours far enough apart to be told from one
// another after JPEG loss and PDF rendering.
const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
           kYellow = qRgb(255, 255, 0), kMagenta = qRgb(255, 0, 255), kCyan = qRgb(0, 255, 255);

bool Near(QRgb seen, QRgb expected) { return InvoiceFixtures::Near(QColor(seen), QColor(expected)); }

}  // namespace

// Adds a form pane to the printing fixture. The pane is made after the base has signed in and set
// the PDF output, and is destroyed before the base takes the document and hooks away.
class FormPrint : public FormPrintTest {
protected:
    void SetUp() override {
        FormPrintTest::SetUp();
        pane = std::make_unique<CViewExpenseShowTable>();
        pane->resize(900, 700);
    }
    void TearDown() override {
        pane.reset();
        FormPrintTest::TearDown();
    }

    // The pane prints form 900 with the invoices (their checking states
    // decide whether it may), the dialog answered as told.
    void Print(Answer answer = {}, const QList<int>& examineStates = {2}) {
        // Without this a refused print would leave the pages of the run before, and the test would
        // read those.
        QFile::remove(Output());
        pane->m_bill.bid = kBid;
        pane->m_bill.invoices.clear();
        // These bare invoices only feed the check of the states. The rows to print come from the
        // entries given to SetForm, which is why one invoice here can go with several printed
        // entries.
        for (int state : examineStates) {
            InvoiceInfo invoice;
            invoice.examineState = state;
            pane->m_bill.invoices.append(invoice);
        }
        // Local on purpose: if the print is refused and no dialog appears, the timer ends with
        // this call and cannot answer a later one.
        QTimer timer;
        AnswerChoice(timer, answer);
        pane->OnBnClickedPrint();
        // Holds after a refusal as well as after a full print.
        EXPECT_EQ(pane->m_pPrintImage, nullptr);
    }

    std::unique_ptr<CViewExpenseShowTable> pane;
};

TEST_F(FormPrint, BothTablesThenTheChosenEntriesEachOnAnA4PageOfItsOwn) {
    StoreFormPdf({kRed, kGreen, kBlue});
    InvoiceFixtures::StoreJpeg("p/yellow.jpg", QColor(kYellow));
    InvoiceFixtures::StoreJpeg("a/magenta.jpg", QColor(kMagenta));
    SetForm({Entry(1, 1, "p/yellow.jpg", 1, "2"), Entry(2, 101, "a/magenta.jpg")});
    const double renderDpi = g_RenderDpi;
    // 150 dpi differs from the usual render resolution of 300, so the checks below would notice if
    // the printer's value stayed behind in g_RenderDpi.
    CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{Output(), 150, CPrintJob::DMORIENT_PORTRAIT});
    Print();
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(dialogSource, 2);
    const PrintedPdf pdf(Output());
    EXPECT_EQ(pdf.Title(), U("报销单表"));
    EXPECT_TRUE(pdf.InfoField("Page size").contains("A4")) << pdf.InfoField("Page size").toStdString();
    const QList<PrintedPdf::InkPage> pages = Pages();
    // Three table pages and two entries. The order is the main table, the detail table, then the
    // entries in form order.
    ASSERT_EQ(pages.size(), 5);
    const QRgb colours[] = {kRed, kGreen, kBlue, kYellow, kMagenta};
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(Near(pages[i].centre, colours[i])) << i;
    // A full A4 page is 413 pixels wide as Pages() renders it, so 410 leaves room for a few edge
    // pixels.
    EXPECT_GE(pages[0].box.width(), 410) << "a table page covers the printable area";
    EXPECT_EQ(g_RenderDpi, renderDpi) << "the printer's resolution only while the tables render";
    EXPECT_EQ(g_RenderDpi, 300);
    // The downloaded table PDF is a temporary file and must be gone once the print ends.
    EXPECT_FALSE(QFile::exists(TempFile("PrintMainTable.pdf")));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(FormPrint, EachTableBoxChoosesItsPagesAndWithoutTheFormsPdfTheEntriesPrintAlone) {
    StoreFormPdf({kRed, kGreen, kBlue});
    InvoiceFixtures::StoreJpeg("p/yellow.jpg", QColor(kYellow));
    SetForm({Entry(1, 1, "p/yellow.jpg")});
    // Unticks every row, so only table pages can appear.
    const auto none = [](const InvoiceInfo&) { return false; };
    // The first page of the form's PDF is the main table and the rest are the detail table, so the
    // second case yields two pages from one box.
    const struct {
        Answer answer;
        QList<QRgb> pages;
    } cases[] = {
        {{true, false, none}, {kRed}},
        {{false, true, none}, {kGreen, kBlue}},
        {{true, true, none}, {kRed, kGreen, kBlue}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages.size());
        Print(c.answer);
        const QList<PrintedPdf::InkPage> pages = Pages();
        ASSERT_EQ(pages.size(), c.pages.size());
        for (qsizetype i = 0; i < pages.size(); ++i) EXPECT_TRUE(Near(pages[i].centre, c.pages[i])) << i;
    }
    // The service now answers with an error code. The print goes on without tables and shows no
    // message, leaving the one ticked entry.
    DevService::Instance().InjectFault("/reimbillManage/creatpdf", "code", 1, U("生成失败"));
    Print();
    QList<PrintedPdf::InkPage> pages = Pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(Near(pages[0].centre, kYellow));
    // A name list takes its first name; a PDF the store has not is no table.
    DevService::Instance().InjectReply("/reimbillManage/creatpdf",
                                       QJsonObject{{"code", 0}, {"msg", U("成功")},
                                                   {"data", QJsonObject{{"pdfpath", "reimbill/pdf/900_B900.pdf#reimbill/pdf/x.pdf"}}}});
    // Only the name before the # has a file stored by this test, so a red page shows that this
    // part was fetched.
    Print({true, false, none});
    pages = Pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(Near(pages[0].centre, kRed));
    // The stored file now holds a short text that is no PDF. Ticking both table boxes then adds no
    // page, and the entry still prints.
    DevService::Instance().StoreFile("reimbill/pdf/900_B900.pdf", "gone", false);
    Print({true, true, IsEntry});
    pages = Pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(Near(pages[0].centre, kYellow));
    EXPECT_TRUE(boxes.isEmpty());
}

// A table page is rendered at the printer's horizontal resolution and fills
// the printable area: an A4 page of 595 x 842 points on a 150 dpi printer
// holds one picture of 1239 x 1754 pixels drawn at 150 dpi.
TEST_F(FormPrint, TablePagesAreRenderedAtThePrintersResolutionOverThePrintableArea) {
    StoreFormPdf({kRed, kGreen});
    // The entry gives the form a row, but its picture is not needed because the row is left
    // unticked.
    SetForm({Entry(1, 1, "p/none.jpg")});
    CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{Output(), 150, CPrintJob::DMORIENT_PORTRAIT});
    Print({true, true, [](const InvoiceInfo&) { return false; }});
    const PrintedPdf pdf(Output());
    ASSERT_EQ(pdf.Pages(), 2);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const QList<PrintedPdf::PlacedImage> images = pdf.Images(page);
        ASSERT_EQ(images.size(), 1);
        // 595 / 72 * 150 = 1239.6 and 842 / 72 * 150 = 1754.2, both cut to whole pixels.
        EXPECT_EQ(images[0].pixels.width(), 1239);
        EXPECT_EQ(images[0].pixels.height(), 1754);
        EXPECT_NEAR(images[0].ppi.width(), 150, 1);
        EXPECT_NEAR(images[0].ppi.height(), 150, 1) << "its pixels over A4";
    }
    EXPECT_EQ(g_RenderDpi, 300);
}

// The table pages of one print share the memory of one page's picture: a
// blank page after a coloured one prints blank, and a coloured one after it
// prints in its own colour.
TEST_F(FormPrint, ATablePageAfterAnotherShowsNothingOfTheOneBefore) {
    // Empty page content: the page exists but paints nothing, not even a white background that
    // would hide a leftover.
    const QByteArray blank;
    DevService::Instance().StoreFile(
        "reimbill/pdf/900_B900.pdf",
        BuildTestPdf({{595, 842, 0, FilledBox(1, 0, 0, 0, 0, 595, 842)}, {595, 842, 0, blank},
                      {595, 842, 0, FilledBox(0, 0, 1, 0, 0, 595, 842)}}),
        false);
    SetForm({Entry(1, 1, "p/none.jpg")});
    CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{Output(), 150, CPrintJob::DMORIENT_PORTRAIT});
    Print({true, true, [](const InvoiceInfo&) { return false; }});
    const QList<PrintedPdf::InkPage> pages = Pages();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(Near(pages[0].centre, kRed));
    // Red left in the shared picture would give this page an ink box.
    EXPECT_TRUE(pages[1].box.isEmpty()) << "the blank page prints blank";
    EXPECT_TRUE(Near(pages[2].centre, kBlue));
}

TEST_F(FormPrint, InvoicePicturesFillTheirTypesBoxCentredAndTurnedToLieAlongIt) {
    InvoiceFixtures::StoreHalves("p/wide.jpg", {800, 400}, kRed, kBlue, 96);
    InvoiceFixtures::StoreHalves("p/small.jpg", {600, 300}, kRed, kBlue, 96);
    const struct {
        int invoiceType;
        // The first picture is enlarged from 800 x 400 to 2834 x 1653 and turned, without keeping
        // its 2:1 shape. The second comes out at its own pixel count, turned from 600 x 300 to 300
        // x 600.
        const char* picture;
        int width, height;  // printer pixels at 300 dpi
    } cases[] = {{1, "p/wide.jpg", 1653, 2834}, {8, "p/small.jpg", 300, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invoiceType);
        SetForm({Entry(1, c.invoiceType, c.picture)});
        Print({false, false, IsEntry});
        // Rendered at the 300 dpi SetUp gave the output, so a pixel here is a printer pixel and
        // the sizes compare directly.
        const QImage page = PrintedPdf(Output()).Page(1, 300);
        ASSERT_FALSE(page.isNull());
        const QRect box = PrintedPdf::InkBox(page);
        EXPECT_NEAR(box.width(), c.width, 1);
        EXPECT_NEAR(box.height(), c.height, 1);
        // With a page about 2480 pixels wide, the first case leaves (2480 - 1653) / 2 = 413 on the
        // left.
        EXPECT_NEAR(box.left(), (page.width() - c.width) / 2, 1) << "centred across";
        EXPECT_NEAR(box.top(), (page.height() - c.height) / 2, 1) << "centred down";
        // Turned a quarter: the picture's left half lies on top.
        EXPECT_TRUE(Near(page.pixel(box.center().x(), box.top() + box.height() / 4), kRed));
        // Sampling a quarter in from each end stays clear of the seam in the middle, where the two
        // colours blend.
        EXPECT_TRUE(Near(page.pixel(box.center().x(), box.bottom() - box.height() / 4), kBlue));
    }
}

TEST_F(FormPrint, VouchersPrintEveryPdfPageAndEntriesFollowTheirCapturesRules) {
    InvoiceFixtures::StorePdf("v/three.pdf", {QColor(kRed), QColor(kGreen), QColor(kBlue)});
    InvoiceFixtures::StorePdf("p/two.pdf", {QColor(kCyan), QColor(kRed)});
    InvoiceFixtures::StoreJpeg("p/yellow.jpg", QColor(kYellow));
    InvoiceFixtures::StoreJpeg("p/typed.jpg", QColor(kYellow));
    InvoiceFixtures::StoreJpeg("a/magenta.jpg", QColor(kMagenta));
    SetForm({Entry(1, 1, "p/yellow.jpg", 1, {}, "v/three.pdf"), Entry(2, 1, "p/typed.jpg", 2),
             Entry(3, 1, "x.ofd,p/two.pdf", 5), Entry(4, 101, "a/magenta.jpg"), Entry(5, 101, "a/missing.jpg")});
    // Leaves out entry 1 but not its voucher, which is a row of its own with another id.
    Print({false, false, [](const InvoiceInfo& entry) { return entry.id != 1; }});
    QList<PrintedPdf::InkPage> pages = Pages();
    // Three voucher pages, then one page for each of entries 2 to 5.
    ASSERT_EQ(pages.size(), 7);
    const QRgb voucherColours[] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Near(pages[i].centre, voucherColours[i])) << i;
        EXPECT_GE(pages[i].box.width(), 410) << "a voucher page takes the whole printable area";
    }
    EXPECT_FALSE(Near(pages[3].centre, kYellow)) << "typed in (capture 2): the drawn picture";
    // Of the two names in the entry's path the PDF is used, and only its first page: the red
    // second page of p/two.pdf must not appear.
    EXPECT_TRUE(Near(pages[4].centre, kCyan)) << "the first page of the OFD's PDF";
    EXPECT_TRUE(Near(pages[5].centre, kMagenta));
    // The picture of entry 5 was never stored, so its download fails. The page is still printed
    // and must show the failure picture.
    const QImage failed(RemotePicture::FailedDownloadPicture());
    ASSERT_FALSE(failed.isNull());
    EXPECT_FALSE(Near(pages[6].centre, kMagenta)) << "never the attachment before it";
    EXPECT_TRUE(Near(pages[6].centre, failed.pixel(failed.rect().center()))) << "the failure picture";

    const QJsonArray log = DevService::Instance().Log();
    QStringList downloads;
    // The service's log shows what was really fetched, which the printed pages alone cannot prove.
    for (const QJsonValue& request : log)
        if (request["route"].toString() == "/download/downloadImg") downloads.append(request["fileName"].toString());
    EXPECT_TRUE(downloads.contains("a/magenta.jpg"));
    EXPECT_FALSE(downloads.contains("p/typed.jpg")) << "capture 2 downloads nothing";
}

TEST_F(FormPrint, AnUncheckedInvoiceRefusesThePrintAndUnreadablePrinterSettingsStopIt) {
    InvoiceFixtures::StoreJpeg("p/yellow.jpg", QColor(kYellow));
    SetForm({Entry(1, 1, "p/yellow.jpg"), Entry(2, 1, "p/yellow.jpg")});
    // Each refused state is paired with an accepted 2, so a single such invoice is enough to stop
    // the whole form.
    for (int state : {0, 1, 4, 6, 7}) {
        SCOPED_TRACE(state);
        // The hook appends across prints, and the check below wants exactly one box for this
        // round.
        boxes.clear();
        Print({}, {2, state});
        // The refusal comes before the choice dialog, so nothing has been chosen or written.
        EXPECT_FALSE(dialogSeen);
        EXPECT_FALSE(QFile::exists(Output()));
        EXPECT_EQ(boxes, QStringList{U("存在“审核失败”、“审核中”、“查验失败”、“重复录入”状态的发票！禁止打印！")});
    }
    boxes.clear();
    // The states 2, 3 and 5 pass, and both ticked entries are printed.
    Print({false, false, IsEntry}, {2, 3, 5});
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(PrintedPdf(Output()).Pages(), 2);

    StoreFormPdf({kRed, kGreen, kBlue});
    // Stays on until the base fixture's TearDown turns it off.
    CPrintJob::SetNoDeviceSettingsForTest(true);
    Print({true, false, IsEntry});
    const QList<PrintedPdf::InkPage> pages = Pages();
    // The entry is ticked too, yet only the table page comes out, and no message is shown.
    ASSERT_EQ(pages.size(), 1) << "the table only: no invoice box can be placed";
    EXPECT_TRUE(Near(pages[0].centre, kRed));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(FormPrint, DrawnInvoicesTakeTheirTypesPaperAt300Dpi) {
    const struct {
        int invoiceType;
        QSize size;
    } cases[] = {{20, {1062, 708}}, {3, {2846, 2090}}, {99, {2834, 1653}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invoiceType);
        InvoiceInfo invoice;
        invoice.invoiceType = c.invoiceType;
        invoice.invoiceNumber = QStringLiteral("12345678");
        const QString path = folder.filePath(QStringLiteral("drawn%1.jpg").arg(c.invoiceType));
        ASSERT_TRUE(pane->DrawInvoiceImageToFile(path, invoice));
        QImageReader reader(path);
        EXPECT_EQ(reader.format(), "jpeg");
        const QImage picture = reader.read();
        EXPECT_EQ(picture.size(), c.size);
        // Qt keeps the resolution in dots per metre; 0.0254 metres to the inch turns about 11811
        // back into 300.
        EXPECT_NEAR(picture.dotsPerMeterX() * 0.0254, 300, 1);
    }
    const QString png = folder.filePath("drawn.jpg");
    // A drawing that fails must say so and leave no file that could be taken for a finished
    // picture.
    EXPECT_FALSE(VirtualImageFile::DrawVirtualImageToFile({InvoiceInfo(), {}}, png, 4, 80, 100, 100));
    EXPECT_FALSE(QFile::exists(png));
}
