// The ledger's print command through the print-to-PDF output, read back with
// poppler: the pages of the ticked invoices, their vouchers and attachments,
// the pictures' boxes and turns, and the refusals.
#include "LedgerViewTest.h"

#include <PdfPrinterChoice.h>

#include <CDlgBillManagePrint.h>
#include <CPrintJob.h>
#include <InvoiceFixtures.h>
#include <InvoicePictureLookAhead.h>
#include <PrintedPdf.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace {

// At 100 dpi a pixel is 0.254 mm, so an A4 page is about 827 by 1169 pixels and a measured length
// is exact to well under the 1 mm the tests allow.
constexpr int kRenderDpi = 100;
// The channels are 0, 128 or 255, so two different colours are at least 127 apart in some channel.
// With Near's tolerance of under 40, no pixel can match two of them.
const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
           kYellow = qRgb(255, 255, 0), kMagenta = qRgb(255, 0, 255), kCyan = qRgb(0, 255, 255),
           kOrange = qRgb(255, 128, 0), kPurple = qRgb(128, 0, 255), kTeal = qRgb(0, 128, 128),
           kOlive = qRgb(128, 128, 0);

using InvoiceFixtures::StoreHalves;

// Converts a length measured at kRenderDpi; for example 551 pixels are 139.95 mm, which passes as
// 140. A page rendered at another resolution must not be measured with it.
double Mm(int pixels) { return pixels * 25.4 / kRenderDpi; }

// Near the colour, allowing for JPEG and the PDF's own compression.
bool Near(QRgb pixel, QRgb colour) {
    // All three channels must be close, each by less than 40; one that is further off rejects the
    // pixel.
    return std::abs(qRed(pixel) - qRed(colour)) < 40 && std::abs(qGreen(pixel) - qGreen(colour)) < 40 &&
           std::abs(qBlue(pixel) - qBlue(colour)) < 40;
}

// How many pixels of the page are near the colour.
int CountNear(const QImage& page, QRgb colour) {
    int count = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) count += Near(page.pixel(x, y), colour) ? 1 : 0;
    return count;
}

}  // namespace

// How the print-choice dialog is answered.
struct Choice {
    // The defaults tick the invoice alone and confirm, so a test names just what differs: `{.ok =
    // false}` cancels with the invoice still ticked.
    bool invoice = true, annex = false, voucher = false;
    bool ok = true;
};

// Prints into a PDF in a temporary folder and reads the pages back. A test opens the view, stores
// pictures with InvoiceFixtures, builds invoices with Invoice, and calls Print, which ticks them,
// presses the print button and answers the choice dialog. Pages or PrintedPdf then give the
// result. Each print of a test writes the same file, so the result has to be read before the next
// one.
class LedgerPrint : public LedgerViewTest {
protected:

    void SetUp() override {
        LedgerViewTest::SetUp();
        qputenv("BW_PDFIUM_DIR", BW_PDFIUM_FOLDER);
        ASSERT_TRUE(folder.isValid());
        // Portrait is the default for the tests below; the expected boxes of 140 by 240 mm depend
        // on it. UseOrientation replaces the whole output setting for tests that need landscape.
        CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{Output(), 300, CPrintJob::DMORIENT_PORTRAIT});
    }
    void TearDown() override {
        // These settings are static or global and outlive the fixture, so each goes back to its
        // neutral value for the next test.
        CPrintJob::SetPdfOutput(std::nullopt);
        CPrintJob::SetNoDeviceSettingsForTest(false);
        g_AppConfig.returnVoucher = 0;
        LedgerViewTest::TearDown();
    }
    QString Output() const { return folder.filePath("print.pdf"); }
    void UseOrientation(int orientation) {
        CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{Output(), 300, orientation});
    }

    // A ticked invoice made from the demo's VAT invoice 201.
    InvoiceInfo Invoice(int collectionType, const QString& imgPath, int invoiceType = 1) const {
        InvoiceInfo invoice;
        // Works on a copy, so the view's own list stays as it was. Invoice 201 has to be listed,
        // which means the view must be open; otherwise the check below fails.
        for (const InvoiceInfo& listed : view->m_vecInvoices)
            if (listed.id == 201) invoice = listed;
        EXPECT_EQ(invoice.id, 201);
        invoice.collectionType = collectionType;
        invoice.imgPath = imgPath;
        invoice.invoiceType = invoiceType;
        // Attachments and voucher are cleared, so an invoice yields one page unless the test gives
        // it more.
        invoice.annexid.clear();
        invoice.voucherPath.clear();
        return invoice;
    }

    // Prints the invoices, answering the choice dialog as told. The dialog's
    // visible boxes come back.
    QStringList Print(const QList<InvoiceInfo>& invoices, Choice choice = {}) {
        view->m_vecSelected.Assign(invoices);
        QStringList shown;
        // The print button's click does not return while the choice dialog is open, so the timer
        // that answers it has to be running before the click.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<CDlgBillManagePrint*>(window);
                if (dialog == nullptr || !dialog->isVisible()) continue;
                // Stopped before the dialog is touched, so that a further tick cannot answer it a
                // second time while it closes.
                answer.stop();
                const std::pair<int, bool> boxes[] = {{CDlgBillManagePrint::IDC_CHECK_INVOICE, choice.invoice},
                                                      {CDlgBillManagePrint::IDC_CHECK_ANNEX, choice.annex},
                                                      {CDlgBillManagePrint::IDC_CHECK_VOUCHER, choice.voucher}};
                for (const auto& [id, ticked] : boxes) {
                    auto* box = dialog->findChild<QCheckBox*>(QString::number(id));
                    // Hidden boxes are left out of the result but are still set, which lets a test
                    // tick a voucher box the user could not see and check that no voucher is
                    // printed.
                    if (box->isVisible()) shown.append(box->text());
                    box->setChecked(ticked);
                }
                // The title goes in front of the box texts. When the command stops before the
                // dialog opens, the list stays empty.
                shown.prepend(dialog->windowTitle());
                if (choice.ok)
                    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(CDlgBillManagePrint::IDC_BTN_OK)),
                                      Qt::LeftButton);
                else
                    dialog->reject();
            }
        });
        answer.start(10);
        QTest::mouseClick(Item<QAbstractButton>(CViewBillManage::IDC_BTN_PRINT), Qt::LeftButton);
        // The print picture has to be released whichever way the command ended, be it printed,
        // cancelled or refused.
        EXPECT_EQ(view->m_pPrintImage, nullptr);
        return shown;
    }
    QList<PrintedPdf::InkPage> Pages() const { return PrintedPdf(Output()).InkPages(kRenderDpi); }
    static QString TempFile(const char* name) { return CAppUtility::GetTempFolder() + QString::fromUtf8(name); }

    QTemporaryDir folder;
};

TEST_F(LedgerPrint, ThreeInvoicesAreOneDocumentOfThreePagesAndAPdfPictureGivesItsFirstPage) {
    OpenView();
    g_AppConfig.returnVoucher = 0;
    InvoiceFixtures::StoreJpeg("p/red.jpg", QColor(kRed));
    InvoiceFixtures::StorePdf("p/two.pdf", {QColor(kBlue), QColor(kGreen)});
    InvoiceFixtures::StoreJpeg("p/yellow.jpg", QColor(kYellow));
    // The second invoice's path is a list of two files; the picture comes from the PDF in it, not
    // from the leading .ofd entry.
    const QStringList shown =
        Print({Invoice(1, "p/red.jpg"), Invoice(5, "x.ofd,p/two.pdf"), Invoice(7, "p/yellow.jpg")});
    EXPECT_EQ(shown, QStringList({U("打印选择项界面"), U("发票"), U("附件")}));
    const PrintedPdf pdf(Output());
    EXPECT_EQ(pdf.Title(), "Invoice");
    const QList<PrintedPdf::InkPage> pages = Pages();
    // Three pages and not four: the PDF's second, green page must not be printed.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(Near(pages[0].centre, kRed));
    EXPECT_TRUE(Near(pages[1].centre, kBlue)) << "the PDF's first page";
    EXPECT_TRUE(Near(pages[2].centre, kYellow));
    EXPECT_FALSE(QFile::exists(TempFile("TempPrint.pdf"))) << "a fetched PDF is removed once rendered";
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(LedgerPrint, InvoicesWithoutAUsablePictureArePrintedDrawnAndNeverFromAnEarlierFile) {
    OpenView();
    QImage earlier(400, 300, QImage::Format_RGB32);
    earlier.fill(kGreen);
    // Plants a green picture under the print file's name. If a failed download fell back on what
    // lies there, the page would show green.
    ASSERT_TRUE(earlier.save(TempFile("TempPrint.jpg"), "JPG"));
    InvoiceFixtures::StoreJpeg("p/magenta.jpg", QColor(kMagenta));
    ForgetRequests();
    // Typed in (its stored picture is not fetched), a scanned picture and a
    // scanned PDF that the store refuses.
    Print({Invoice(4, "p/magenta.jpg"), Invoice(1, "p/missing.jpg"), Invoice(1, "p/missing.pdf")});
    // Two downloads for three invoices: the two scanned ones are tried and fail, the typed-in one
    // is not asked for although its picture exists in the store.
    EXPECT_EQ(RequestsTo("/download/downloadImg").size(), 2);
    const PrintedPdf pdf(Output());
    ASSERT_EQ(pdf.Pages(), 3);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        const QImage page = pdf.Page(i, 50);
        ASSERT_FALSE(page.isNull());
        const QRect box = PrintedPdf::InkBox(page);
        // A VAT invoice's box of 140 by 240 mm covers about 54% of an A4 page, so ink lines
        // spanning more than a quarter mean that the form was drawn and not just a stray mark.
        EXPECT_GT(box.width() * box.height(), page.width() * page.height() / 4) << "the drawn invoice's lines";
        EXPECT_EQ(CountNear(page, kGreen), 0);
        EXPECT_EQ(CountNear(page, kMagenta), 0);
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(LedgerPrint, PicturesFillTheirPaperBoxCentredAndTurnOnlyAgainstTheBoxesOrientation) {
    OpenView();
    StoreHalves("p/wide.jpg", {400, 300}, kRed, kBlue);
    StoreHalves("p/square.jpg", {300, 300}, kRed, kBlue);
    struct Case {
        int orientation;
        const char* picture;
        int invoiceType;
        double widthMm, heightMm;
        bool turned;  // the picture's left half (red) on top
    };
    // The picture is stretched to the box: 4 to 3 becomes 240 by 140 or 127 by 44. It is turned
    // when picture and box lie in different directions, as the wide one in the 140 by 240 box; a
    // square one has no direction and stays upright. Type 25 keeps its wide box on portrait paper,
    // so nothing turns there.
    const Case cases[] = {
        {CPrintJob::DMORIENT_PORTRAIT, "p/wide.jpg", 1, 140, 240, true},
        {CPrintJob::DMORIENT_LANDSCAPE, "p/wide.jpg", 1, 240, 140, false},
        {CPrintJob::DMORIENT_PORTRAIT, "p/square.jpg", 1, 140, 240, false},
        {CPrintJob::DMORIENT_LANDSCAPE, "p/wide.jpg", 20, 90, 60, false},
        {CPrintJob::DMORIENT_PORTRAIT, "p/wide.jpg", 25, 127, 44, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture << " type " << c.invoiceType << " orientation " << c.orientation);
        UseOrientation(c.orientation);
        Print({Invoice(1, c.picture, c.invoiceType)});
        const PrintedPdf pdf(Output());
        const QImage page = pdf.Page(1, kRenderDpi);
        ASSERT_FALSE(page.isNull());
        const QRect box = PrintedPdf::InkBox(page);
        EXPECT_NEAR(Mm(box.width()), c.widthMm, 1);
        EXPECT_NEAR(Mm(box.height()), c.heightMm, 1);
        // QRect's right() is left + width - 1, so the blank pixels on the right are the page width
        // - right() - 1. Without the 1 the two margins would be compared one pixel apart.
        EXPECT_NEAR(Mm(box.left()), Mm(page.width() - box.right() - 1), 1) << "centred across";
        EXPECT_NEAR(Mm(box.top()), Mm(page.height() - box.bottom() - 1), 1) << "centred down";
        // A quarter of the way in is the middle of a half, far from both the page background and
        // the seam where JPEG blends the two colours.
        const QPoint topMiddle(box.center().x(), box.top() + box.height() / 4);
        const QPoint leftMiddle(box.left() + box.width() / 4, box.center().y());
        if (c.turned) {
            EXPECT_TRUE(Near(page.pixel(topMiddle), kRed));
            EXPECT_TRUE(Near(page.pixel(box.center().x(), box.bottom() - box.height() / 4), kBlue));
        } else {
            EXPECT_TRUE(Near(page.pixel(leftMiddle), kRed));
            EXPECT_TRUE(Near(page.pixel(box.right() - box.width() / 4, box.center().y()), kBlue));
        }
    }
}

TEST_F(LedgerPrint, AVoucherPdfGivesAFullPagePerPageOnlyWhereTheOrganisationKeepsVouchers) {
    OpenView();
    InvoiceFixtures::StorePdf("v/three.pdf", {QColor(kRed), QColor(kGreen), QColor(kBlue)});
    InvoiceFixtures::StoreJpeg("p/yellow.jpg", QColor(kYellow));
    InvoiceInfo withVoucher = Invoice(1, "p/yellow.jpg");
    withVoucher.voucherPath = "v/three.pdf";

    g_AppConfig.returnVoucher = 1;
    // The voucher box is offered because the organisation keeps vouchers, whatever is ticked. With
    // the invoice unticked, the three pages are the voucher's alone.
    EXPECT_EQ(Print({withVoucher}, {.invoice = false, .voucher = true}),
              QStringList({U("打印选择项界面"), U("发票"), U("附件"), U("凭证")}));
    QList<PrintedPdf::InkPage> pages = Pages();
    ASSERT_EQ(pages.size(), 3);
    const QRgb colours[] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(pages[i].centre, colours[i]));
        EXPECT_LE(pages[i].box.left(), 1);
        EXPECT_LE(pages[i].box.top(), 1);
        // A4 is 827 by 1169 pixels at 100 dpi; one pixel of rounding is allowed.
        EXPECT_GE(pages[i].box.width(), 826) << "the whole A4 width at 100 dpi";
        EXPECT_GE(pages[i].box.height(), 1168);
    }
    // The voucher's first page takes the plain print file name and the following ones a numbered
    // suffix. These pictures stay in the temporary folder, while the PDF they came from is
    // removed.
    for (const char* name : {"TempPrint.jpg", "TempPrint_副1.jpg", "TempPrint_副2.jpg"})
        EXPECT_TRUE(QFile::exists(TempFile(name))) << name;
    EXPECT_FALSE(QFile::exists(TempFile("TempPrint.pdf")));

    // The invoice page, then its voucher; without a voucher path only the
    // invoice; where the organisation keeps no vouchers the box is hidden
    // and no voucher is printed.
    InvoiceInfo withoutVoucher = withVoucher;
    withoutVoucher.voucherPath.clear();
    const struct {
        int returnVoucher;
        InvoiceInfo invoice;
        int pages;
    } cases[] = {{1, withVoucher, 4}, {1, withoutVoucher, 1}, {0, withVoucher, 1}};
    // Four pages are the invoice and the voucher's three. In the last row the voucher box is
    // ticked but hidden, and the invoice is printed alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        g_AppConfig.returnVoucher = c.returnVoucher;
        Print({c.invoice}, {.invoice = true, .voucher = true});
        pages = Pages();
        ASSERT_EQ(pages.size(), c.pages);
        EXPECT_TRUE(Near(pages[0].centre, kYellow)) << "the invoice comes first";
    }
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(LedgerPrint, AttachmentsPrintTheirFirstPagesAndAFailedOneAnEmptyPage) {
    OpenView();
    InvoiceFixtures::StoreJpeg("a/red.jpg", QColor(kRed));
    InvoiceFixtures::StorePdf("a/two.pdf", {QColor(kGreen), QColor(kBlue)});
    InvoiceFixtures::StorePurchases({InvoiceFixtures::PurchaseRecord(901, "a/red.jpg", 101),
                                    InvoiceFixtures::PurchaseRecord(902, "a/two.pdf", 101),
                                    InvoiceFixtures::PurchaseRecord(903, "a/missing.jpg", 101)});
    InvoiceInfo invoice = Invoice(1, "p/none.jpg");
    invoice.inputType = 1;
    // The order of this list decides the order of the pages: the record that fails stands in the
    // middle, so the empty page has a good one on either side.
    invoice.annexid = "901,903,902";
    Print({invoice}, {.invoice = false, .annex = true});
    const QList<PrintedPdf::InkPage> pages = Pages();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(Near(pages[0].centre, kRed));
    EXPECT_NEAR(Mm(pages[0].box.width()), 140, 1) << "a VAT invoice's paper, turned on a portrait page";
    EXPECT_NEAR(Mm(pages[0].box.height()), 240, 1);
    // An empty page keeps the place of the failed attachment, so the pages after it do not move
    // up.
    EXPECT_TRUE(pages[1].box.isEmpty()) << "the failed download leaves its page empty, not the page before";
    EXPECT_TRUE(Near(pages[2].centre, kGreen)) << "the PDF's first page only";
    EXPECT_TRUE(boxes.isEmpty());

    // A listing the service refuses: its message, and the invoice page is
    // still printed.
    DevService::Instance().InjectFault("/invoicepur/selAnnex", "code", 31010, U("附件不存在"));
    InvoiceFixtures::StoreJpeg("p/yellow.jpg", QColor(kYellow));
    invoice.imgPath = "p/yellow.jpg";
    Print({invoice}, {.invoice = true, .annex = true});
    // The refused listing costs the attachments alone: one error box, then the print goes on with
    // the invoice.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, U("附件不存在"));
    EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(Pages().size(), 1);
}

TEST_F(LedgerPrint, NothingIsPrintedWithoutSelectionChoicePrinterOrDeviceSettings) {
    OpenView();
    InvoiceFixtures::StoreJpeg("p/red.jpg", QColor(kRed));
    const QList<InvoiceInfo> one{Invoice(1, "p/red.jpg")};
    const QString noText;
    struct Case {
        const char* name;
        QList<InvoiceInfo> invoices;
        bool chosen, deviceSettings;
        const char* message;
    };
    // An empty selection is reported with an error box; a cancelled choice and missing device
    // settings end silently, which a null message stands for here.
    const Case cases[] = {
        {"empty selection", {}, true, true, "请选择打印数据!"},
        {"cancelled choice", one, false, true, nullptr},
        {"no device settings", one, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        CPrintJob::SetNoDeviceSettingsForTest(!c.deviceSettings);
        Print(c.invoices, {.ok = c.chosen});
        // The cases share one output path, so a file written by one of them would also fail the
        // ones that follow.
        EXPECT_FALSE(QFile::exists(Output()));
        if (c.message == nullptr) {
            EXPECT_TRUE(boxes.isEmpty());
        } else {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_EQ(boxes[0].text, U(c.message));
            EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        }
    }
}

// A machine without a printer prints to the PDF file named in the print
// dialog.
TEST_F(LedgerPrint, WithoutAPrinterThePrintGoesToThePdfFileNamedInTheDialog) {
    // With a printer installed the command would not take the path to a PDF file, so the test has
    // nothing to check there.
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer installed";
    OpenView();
    // Takes back the fixed output from SetUp, so that the command has to ask through the print
    // dialog.
    CPrintJob::SetPdfOutput(std::nullopt);
    InvoiceFixtures::StoreJpeg("p/red.jpg", QColor(kRed));
    InvoiceFixtures::StoreJpeg("p/yellow.jpg", QColor(kYellow));
    // Answers the print dialog with the output path, so it has to exist before Print is called and
    // live until it returns.
    const PdfPrinterChoice choice(Output());
    Print({Invoice(1, "p/red.jpg"), Invoice(7, "p/yellow.jpg")}, {.annex = false});
    // Two invoices, one question: they belong to the same print job.
    EXPECT_EQ(choice.answered, 1);
    EXPECT_EQ(choice.selected, U("打印到PDF文件"));
    const QList<PrintedPdf::InkPage> pages = Pages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(Near(pages[0].centre, kRed));
    EXPECT_TRUE(Near(pages[1].centre, kYellow));
    EXPECT_TRUE(boxes.isEmpty());
}

// The workers that prepare the pictures beside the user-interface thread:
// none on one core, one on two, one for every further core up to the
// pictures prepared at once.
TEST(LedgerPrintWorkers, EveryCoreButTheUserInterfaceThreadsOwnGetsAWorker) {
    // One core is kept for the user interface and the rest is capped at 4: 3 cores give 2 workers,
    // 5 and 16 both give 4. A count of 0 gives 0 workers, not -1.
    const std::pair<int, int> cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {16, 4}, {0, 0}};
    for (const auto& [cores, workers] : cases)
        EXPECT_EQ(InvoicePictureLookAhead::WorkerCount(cores), workers) << cores << " cores";
}

// The same print on machines of one core (the user-interface thread prepares
// every picture), two (one worker beside it) and this one's cores.
class LedgerPrintOnCores : public LedgerPrint, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        LedgerPrint::SetUp();
        InvoicePictureLookAhead::SetCoresForTest(GetParam());
    }
    void TearDown() override {
        // 0 goes back to the machine's own core count; the setting is static and would otherwise
        // reach later tests.
        InvoicePictureLookAhead::SetCoresForTest(0);
        LedgerPrint::TearDown();
    }
};

INSTANTIATE_TEST_SUITE_P(Cores, LedgerPrintOnCores, testing::Values(1, 2, 0));

// More invoices than are prepared at once, of mixed sources and papers, with
// voucher and attachment pages between them: every page in list order with
// its own picture, box and turn, and no print file of the prepared pictures
// left, not even a stale one from before.
TEST_P(LedgerPrintOnCores, ManyInvoicesKeepTheirOrderBoxesAndTurnsBetweenVoucherAndAttachmentPages) {
    OpenView();
    g_AppConfig.returnVoucher = 1;
    QImage stale(400, 300, QImage::Format_RGB32);
    stale.fill(kGreen);
    // One stale file for each slot of the look-ahead. The slots' names are used again and again,
    // so a picture that failed to arrive could otherwise be replaced by the slot's earlier content
    // unnoticed.
    for (int slot = 0; slot < InvoicePictureLookAhead::kInFlight; ++slot)
        ASSERT_TRUE(stale.save(TempFile(qUtf8Printable(InvoicePictureLookAhead::FileName(slot))), "JPG"));
    InvoiceFixtures::StorePdf("v/two.pdf", {QColor(kMagenta), QColor(kCyan)});
    InvoiceFixtures::StorePdf("p/two.pdf", {QColor(kBlue), QColor(kRed)});
    InvoiceFixtures::StoreJpeg("a/orange.jpg", QColor(kOrange));
    InvoiceFixtures::StoreJpeg("a/teal.jpg", QColor(kTeal));
    InvoiceFixtures::StorePurchases({InvoiceFixtures::PurchaseRecord(901, "a/orange.jpg", 101),
                                    InvoiceFixtures::PurchaseRecord(902, "a/teal.jpg", 101)});

    // A page: its box in millimetres (0: the whole page) and the colours of
    // its picture's left and right halves, seen top and bottom when turned;
    // no colours for an invoice drawn from its data.
    struct Page {
        double widthMm, heightMm;
        std::optional<std::pair<QRgb, QRgb>> halves;
        bool turned = false;
    };
    // One invoice and the pages it must give, in order: the invoice itself, its voucher's pages,
    // then its attachments.
    struct Case {
        int collectionType;  // 4 typed in: drawn
        QString picture;     // halves stored under this name, when given
        QRgb left, right;
        int invoiceType;
        bool voucher, attachments;
        QList<Page> pages;
    };
    // The page of a VAT invoice drawn from its data: the box is known, the colours are not.
    const Page vat{140, 240, std::nullopt};
    const auto halves = [](QRgb left, QRgb right) { return std::make_optional(std::make_pair(left, right)); };
    // The twelve invoices give 20 pages. The seventh alone gives five: its drawn form, two voucher
    // pages and two attachments. Paper sizes and sources alternate, so a picture that lands on a
    // neighbour's page shows by its colour, box or turn.
    const QList<Case> cases = {
        {1, "p/0.jpg", kRed, kBlue, 1, false, false, {{140, 240, halves(kRed, kBlue), true}}},
        {4, "p/unused.jpg", 0, 0, 1, false, false, {vat}},
        {1, "p/2.jpg", kGreen, kYellow, 25, true, false,
         {{127, 44, halves(kGreen, kYellow)}, {0, 0, halves(kMagenta, kMagenta)}, {0, 0, halves(kCyan, kCyan)}}},
        {5, "", 0, 0, 1, false, false, {{140, 240, halves(kBlue, kBlue)}}},
        {1, "", 0, 0, 1, false, true, {vat, {140, 240, halves(kOrange, kOrange)}, {140, 240, halves(kTeal, kTeal)}}},
        {7, "p/5.jpg", kCyan, kRed, 20, false, false, {{60, 90, halves(kCyan, kRed), true}}},
        {4, "", 0, 0, 25, true, true,
         {{127, 44, std::nullopt}, {0, 0, halves(kMagenta, kMagenta)}, {0, 0, halves(kCyan, kCyan)},
          {140, 240, halves(kOrange, kOrange)}, {140, 240, halves(kTeal, kTeal)}}},
        {6, "p/7.jpg", kPurple, kOlive, 1, false, false, {{140, 240, halves(kPurple, kOlive), true}}},
        {1, "p/8.jpg", kYellow, kPurple, 25, false, false, {{127, 44, halves(kYellow, kPurple)}}},
        {1, "p/9.jpg", kOlive, kTeal, 20, false, false, {{60, 90, halves(kOlive, kTeal), true}}},
        {1, "p/10.jpg", kMagenta, kGreen, 1, false, false, {{140, 240, halves(kMagenta, kGreen), true}}},
        {1, "p/11.jpg", kBlue, kOrange, 25, false, false, {{127, 44, halves(kBlue, kOrange)}}},
    };
    // The look-ahead has to go through its slots more than twice, or the reuse of a slot would not
    // be tested.
    ASSERT_GT(cases.size(), 2 * InvoicePictureLookAhead::kInFlight);
    QList<InvoiceInfo> invoices;
    QList<Page> expected;
    for (const Case& c : cases) {
        // qRgb sets the alpha bits, so a real colour is never 0 and 0 can mean that no picture is
        // stored.
        if (c.left != 0) StoreHalves(c.picture, {400, 300}, c.left, c.right);
        // A PDF's first page; a picture the store lacks is drawn instead.
        const QString stored = c.collectionType == 5 ? "x.ofd,p/two.pdf" : c.picture.isEmpty() ? "p/none.jpg" : c.picture;
        InvoiceInfo invoice = Invoice(c.collectionType, stored, c.invoiceType);
        invoice.invoiceNumber = QString::asprintf("%08d", int(invoices.size()));
        if (c.voucher) invoice.voucherPath = "v/two.pdf";
        // The two attachments are the orange and the teal picture; each is in one colour, so a
        // turn could not be seen and none is expected.
        if (c.attachments) {
            invoice.inputType = 1;
            invoice.annexid = "901,902";
        }
        invoices.append(invoice);
        expected.append(c.pages);
    }

    // All three kinds are ticked for the whole job; an invoice without a voucher path or
    // attachments adds no page for them.
    Print(invoices, {.invoice = true, .annex = true, .voucher = true});
    const PrintedPdf pdf(Output());
    // The page count is asserted first, because the loop pairs pages and expectations by index and
    // one page too many or too few would shift all that follow.
    ASSERT_EQ(pdf.Pages(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "page " << i + 1);
        const Page& page = expected[i];
        const QImage image = pdf.Page(i + 1, kRenderDpi);
        ASSERT_FALSE(image.isNull());
        const QRect box = PrintedPdf::InkBox(image);
        // Works both ways: green must show on the two invoices whose pictures contain it, and
        // nowhere else. On other pages it could come from the planted stale files.
        EXPECT_EQ(CountNear(image, kGreen) > 0, page.halves && (page.halves->first == kGreen || page.halves->second == kGreen))
            << "no stale picture";
        if (page.widthMm == 0) {
            EXPECT_GE(box.width(), 826) << "a voucher page fills the page";
        } else if (page.halves) {
            EXPECT_NEAR(Mm(box.width()), page.widthMm, 1);
            EXPECT_NEAR(Mm(box.height()), page.heightMm, 1);
        } else {
            // The drawn invoice's lines lie inside its box and fill most of it.
            EXPECT_LE(Mm(box.width()), page.widthMm + 1);
            EXPECT_LE(Mm(box.height()), page.heightMm + 1);
            // Lines that cover more than half of the box's area show that the whole form was drawn
            // in the right size, which the upper limits alone would not.
            EXPECT_GT(Mm(box.width()) * Mm(box.height()), page.widthMm * page.heightMm / 2);
        }
        // A drawn invoice has no halves to sample, so its checks end here.
        if (!page.halves) continue;
        const auto [first, second] = *page.halves;
        // Turning puts the left half on top, so the first colour is looked for in the upper
        // quarter of a turned picture and in the left quarter of an upright one.
        const QPoint before = page.turned ? QPoint(box.center().x(), box.top() + box.height() / 4)
                                          : QPoint(box.left() + box.width() / 4, box.center().y());
        const QPoint after = page.turned ? QPoint(box.center().x(), box.bottom() - box.height() / 4)
                                         : QPoint(box.right() - box.width() / 4, box.center().y());
        EXPECT_TRUE(Near(image.pixel(before), first)) << std::hex << image.pixel(before);
        EXPECT_TRUE(Near(image.pixel(after), second)) << std::hex << image.pixel(after);
    }
    // What is left is the voucher's and the attachments' files, as ever.
    for (const QString& name : QDir(CAppUtility::GetTempFolder()).entryList({"TempPrint*"}, QDir::Files))
        EXPECT_TRUE(name == "TempPrint.jpg" || name.startsWith(U("TempPrint_副"))) << qPrintable(name);
    EXPECT_TRUE(boxes.isEmpty());
}
