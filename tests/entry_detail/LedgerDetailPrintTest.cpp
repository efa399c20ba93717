// The ledger-side detail dialog's print command through the print-to-PDF
// output, read back with poppler: the invoice page at its paper size or the
// picture's own, the voucher and attachment pages as ticked, the drawn
// picture where no fetched one can be used, and the refusals.
#include "LedgerDetailTest.h"

#include <CPrintJob.h>
#include <InvoiceFixtures.h>
#include <PrintedPdf.h>
#include <QtPrinters.h>

#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

using InvoiceFixtures::StoreHalves;

constexpr int kRenderDpi = 100;
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0), kMagenta(255, 0, 255),
    kCyan(0, 255, 255);

// Pixels of a page rendered at kRenderDpi into millimetres: 551 pixels at 100 dpi are 139.95 mm.
double Mm(int pixels) { return pixels * 25.4 / kRenderDpi; }

// Looks at every second pixel both ways, a quarter of the page. The tests use it to show that a
// colour filling an area is absent; a single stray pixel could be missed.
int CountNear(const QImage& page, QColor colour) {
    int count = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2) count += Near(page.pixelColor(x, y), colour) ? 1 : 0;
    return count;
}

// Pixels of an orange hue, also where thin lines fade into the white.
int CountOrange(const QImage& page) {
    int count = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor pixel = page.pixelColor(x, y);
            // Judges by the distance between the channels and not by a fixed colour. Orange (255,
            // 165, 0) faded halfway into white is about (255, 210, 128): red leads blue by 127 and
            // green by 45, so it still counts. Greys and white have no such lead.
            count += pixel.red() - pixel.blue() > 60 && pixel.red() > pixel.green() + 30 ? 1 : 0;
        }
    return count;
}

class LedgerDetailPrint : public LedgerDetailTest {
protected:
    void SetUp() override {
        LedgerDetailTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        UseOrientation(CPrintJob::DMORIENT_PORTRAIT);
    }
    void TearDown() override {
        // The output and the device flag are static state of CPrintJob. Left set, they would send
        // later jobs into this test's folder, which is deleted with the fixture.
        CPrintJob::SetPdfOutput(std::nullopt);
        CPrintJob::SetNoDeviceSettingsForTest(false);
        LedgerDetailTest::TearDown();
    }
    QString Output() const { return folder.filePath("print.pdf"); }
    void UseOrientation(int orientation) {
        // May be called again inside a test to change the orientation; the path stays the same, so
        // the next job writes over the same file.
        CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{Output(), 300, orientation});
    }

    // A scanned ledger purchase invoice 7 of the type with its picture, and
    // the ledger's attachments 12, 13 and 14 (red, green, blue).
    InvoiceInfo Scanned(const QString& picture, int invoiceType = 1, const QString& annexid = {}) {
        QJsonObject invoice = LedgerRecord(7, invoiceType, 1);
        invoice["imgPath"] = picture;
        invoice["annexid"] = annexid;
        QList<QJsonObject> records{invoice};
        const std::pair<int, QColor> annexes[] = {{12, kRed}, {13, kGreen}, {14, kBlue}};
        // The three records are stored whatever annexid says, but only the ids named in it belong
        // to invoice 7.
        for (const auto& [id, colour] : annexes) {
            records.append(LedgerRecord(id, 101, 1));
            StoreJpeg(QString("main%1.jpg").arg(id), colour);
        }
        StoreLedger(records);
        // The caller gets its own copy. Tests set voucherPath or collectionType on it afterwards,
        // which leaves the stored record as it was.
        return Loaded(7);
    }
    // Prints the invoice from the dialog, ticking the boxes as told; the
    // names the command downloaded come back. `opened` runs once the dialog
    // has loaded its tabs.
    QStringList Print(const InvoiceInfo& invoice, const QList<bool>& ticks, bool ok = true,
                      const std::function<void()>& opened = {}) {
        auto dialog = OpenLedger(invoice, 3);
        if (opened) opened();
        // Without this, the file of an earlier print in the same test could pass for the result of
        // this one.
        QFile::remove(Output());
        // Counted after the dialog has loaded its tabs, so the downloads of the opening are left
        // out and only those of the command are returned.
        const qsizetype before = Downloads().size();
        ClickAndChoose(*dialog, CCDlgBillManageModify::IDC_BTN_PRINT, ticks, ok);
        // The picture held for printing must be let go by the end of the command, also when the
        // choice was cancelled.
        EXPECT_EQ(dialog->m_pPrintImage, nullptr);
        return Downloads().mid(before);
    }
    QList<PrintedPdf::InkPage> Pages() const { return PrintedPdf(Output()).InkPages(kRenderDpi); }
    static void ExpectCentred(const QRect& box) {
        // right() is the last column inside the box, hence the 1. A box 140 mm wide on A4 should
        // have 35 mm on either side, and one 240 mm high 28.5 mm above and below.
        EXPECT_NEAR(Mm(box.left()), 210 - Mm(box.right() + 1), 1) << "centred across A4";
        EXPECT_NEAR(Mm(box.top()), 297 - Mm(box.bottom() + 1), 1) << "centred down A4";
    }
    static QString TempFile(const char* name) { return CAppUtility::GetTempFolder() + U(name); }

    QTemporaryDir folder;
};

}  // namespace

TEST_F(LedgerDetailPrint, TheTickedPartsAreOneDocumentWithTheInvoiceAtItsPaperSizeCentredAndTurned) {
    g_AppConfig.returnVoucher = 1;
    // Two colours, red on the left and magenta on the right, so that a turned picture can be told
    // from one that was only resized.
    StoreHalves("p/wide.jpg", {400, 300}, kRed, kMagenta);
    StorePdf("v/three.pdf", {kYellow, kCyan, kBlue});
    InvoiceInfo invoice = Scanned("p/wide.jpg", 1, "12,13,14");
    invoice.voucherPath = "v/three.pdf";

    // The ticks follow the boxes: invoice, voucher, then attachments 12, 13 and 14. The invoice
    // page, the voucher's three pages and attachment 13 make the five pages.
    Print(invoice, {true, true, false, true, false});
    const PrintedPdf pdf(Output());
    EXPECT_EQ(pdf.Title(), "Invoice");
    EXPECT_EQ(pdf.InfoField("Pages"), "5");
    const QList<PrintedPdf::InkPage> pages = Pages();
    ASSERT_EQ(pages.size(), 5);
    // The picture, wider than tall, turned into the upright box: its left
    // half (red) on top.
    const QImage first = pdf.Page(1, kRenderDpi);
    const QRect box = pages[0].box;
    // The 4:3 picture fills the whole 140 by 240 mm, so the paper size wins over the picture's
    // proportions.
    EXPECT_NEAR(Mm(box.width()), 140, 1);
    EXPECT_NEAR(Mm(box.height()), 240, 1);
    ExpectCentred(box);
    // Samples a quarter and three quarters of the way down, well away from the seam. The left half
    // on top means a clockwise quarter turn.
    EXPECT_TRUE(Near(first.pixelColor(box.center().x(), box.top() + box.height() / 4), kRed));
    EXPECT_TRUE(Near(first.pixelColor(box.center().x(), box.bottom() - box.height() / 4), kMagenta));
    const QColor voucherPages[] = {kYellow, kCyan, kBlue};
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Near(pages[i].centre, voucherPages[i - 1]));
        // 210 mm at 100 dpi are 826.8 pixels and 297 mm are 1169.3, so these limits ask for
        // practically the whole sheet.
        EXPECT_GE(pages[i].box.width(), 826) << "the whole A4 width at 100 dpi";
        EXPECT_GE(pages[i].box.height(), 1168);
    }
    EXPECT_TRUE(Near(pages[4].centre, kGreen)) << "only the second attachment";
    EXPECT_NEAR(Mm(pages[4].box.width()), 140, 1) << "a VAT invoice's paper";
    EXPECT_NEAR(Mm(pages[4].box.height()), 240, 1);
    // The page pictures stay in the temporary folder after the job, while no TempPrint.pdf is left
    // there.
    for (const char* name : {"TempPrint.jpg", "TempPrint_副1.jpg", "TempPrint_副2.jpg"})
        EXPECT_TRUE(QFile::exists(TempFile(name))) << name;
    EXPECT_FALSE(QFile::exists(TempFile("TempPrint.pdf")));
    EXPECT_TRUE(m_boxes.isEmpty());

    // On a landscape printer the box lies as the paper does, the picture
    // not turned.
    UseOrientation(CPrintJob::DMORIENT_LANDSCAPE);
    // Naming just the invoice box gives a single page, although the voucher and the attachments
    // are still there.
    Print(invoice, {true});
    const PrintedPdf landscape(Output());
    ASSERT_EQ(landscape.Pages(), 1);
    const QImage page = landscape.Page(1, kRenderDpi);
    const QRect wide = PrintedPdf::InkBox(page);
    EXPECT_NEAR(Mm(wide.width()), 240, 1);
    EXPECT_NEAR(Mm(wide.height()), 140, 1);
    EXPECT_NEAR(Mm(wide.left()), 297 - Mm(wide.right() + 1), 1);
    EXPECT_TRUE(Near(page.pixelColor(wide.left() + wide.width() / 4, wide.center().y()), kRed));
    EXPECT_TRUE(Near(page.pixelColor(wide.right() - wide.width() / 4, wide.center().y()), kMagenta));
}

TEST_F(LedgerDetailPrint, TheDrawnPictureStandsInWhereNoFetchedPictureCanBeUsed) {
    StoreJpeg("p/magenta.jpg", kMagenta);
    // A print file of an earlier job.
    QImage earlier(400, 300, QImage::Format_RGB32);
    // Green appears nowhere else in these two cases, so any green on the page would come from this
    // leftover file, which a failed download must not bring back.
    earlier.fill(kGreen);
    ASSERT_TRUE(earlier.save(TempFile("TempPrint.jpg"), "JPG"));
    InvoiceInfo typed = Scanned("p/magenta.jpg");
    // This invoice has a picture that could be fetched, and it is the collection type that keeps
    // it from being used. The second one names a picture that was never stored.
    typed.collectionType = 4;
    InvoiceInfo missing = Scanned("p/missing.jpg");
    for (const auto& [name, invoice] : {std::pair{"typed", typed}, std::pair{"failed download", missing}}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Print(invoice, {true}).contains("p/magenta.jpg"));
        const PrintedPdf pdf(Output());
        ASSERT_EQ(pdf.Pages(), 1);
        // The coarse rendering is enough for the ink box and the absent colours; the thin orange
        // lines are counted at the higher resolution below.
        const QImage page = pdf.Page(1, 50);
        const QRect box = PrintedPdf::InkBox(page);
        // A drawing of 240 by 140 mm would cover a little over half of A4, so a quarter leaves
        // room and still rules out an almost empty page.
        EXPECT_GT(box.width() * box.height(), page.width() * page.height() / 4) << "the drawn invoice's lines";
        EXPECT_EQ(CountNear(page, kGreen), 0) << "not the earlier job's file";
        EXPECT_EQ(CountNear(page, kMagenta), 0);
        EXPECT_GT(CountOrange(pdf.Page(1, kRenderDpi)), 100) << "the drawn invoice's orange labels and lines";
    }
}

TEST_F(LedgerDetailPrint, VoucherAndAttachmentPagesFollowTheTicksAndTheOrganisationsSetting) {
    StoreJpeg("p/yellow.jpg", kYellow);
    StoreJpeg("v/scan.jpg", kCyan);
    InvoiceInfo invoice = Scanned("p/yellow.jpg", 1, "12,13");
    invoice.voucherPath = "v/scan.jpg";
    struct Case {
        const char* name;
        int returnVoucher;
        QList<bool> ticks;
        QList<QColor> pages;
        bool fullFirstPage;
    };
    // The meaning of a tick shifts with the setting. With returnVoucher 0 there is no voucher box
    // although the invoice has a voucher path, so {true, false, true} is the invoice and
    // attachment 13; with 1 the second tick is the voucher.
    const Case cases[] = {
        {"a JPEG voucher is one page", 1, {true, true, false, false}, {kYellow, kCyan}, false},
        {"no vouchers kept", 0, {true, false, true}, {kYellow, kGreen}, false},
        {"only attachments", 0, {false, true, true}, {kRed, kGreen}, false},
        {"only the voucher", 1, {false, true}, {kCyan}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_AppConfig.returnVoucher = c.returnVoucher;
        // value(0) gives an empty string when nothing was downloaded, so the check fails without
        // reading past the end.
        EXPECT_EQ(Print(invoice, c.ticks).value(0), "p/yellow.jpg") << "the picture is fetched in every case";
        const QList<PrintedPdf::InkPage> pages = Pages();
        ASSERT_EQ(pages.size(), c.pages.size());
        for (int i = 0; i < pages.size(); ++i) EXPECT_TRUE(Near(pages[i].centre, c.pages[i])) << i;
        if (c.fullFirstPage) {
            // Tells a voucher page from an invoice page, which would be 140 mm or about 551 pixels
            // wide.
            EXPECT_GE(pages[0].box.width(), 826) << "a voucher page fills the page";
        }
    }

    // The service lists more attachments than the invoice has boxes: the
    // ones past the boxes are printed.
    g_AppConfig.returnVoucher = 0;
    // The invoice has boxes for itself, 12 and 13, and only the last is ticked. The injected reply
    // adds 14, which has no box to clear, so green and blue are printed and red is not. The reply
    // is set after opening, so that it is there for the print command.
    Print(invoice, {false, false, true}, true, [] {
        DevService::Instance().InjectReply(
            "/invoicepur/selAnnex",
            QJsonObject{{"code", 0},
                        {"msg", U("成功")},
                        {"data", QJsonArray{QJsonObject{{"imgPath", "main12.jpg"}},
                                            QJsonObject{{"imgPath", "main13.jpg"}},
                                            QJsonObject{{"imgPath", "main14.jpg"}}}}});
    });
    const QList<PrintedPdf::InkPage> pages = Pages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(Near(pages[0].centre, kGreen));
    EXPECT_TRUE(Near(pages[1].centre, kBlue));
    EXPECT_TRUE(m_boxes.isEmpty());
}

// A type without paper of its own: the picture's physical size where its
// resolution is a multiple of 50 dpi, else as if it had 200 dpi.
TEST_F(LedgerDetailPrint, ATypeWithoutPaperPrintsAtThePicturesSize) {
    UseOrientation(CPrintJob::DMORIENT_LANDSCAPE);
    StoreHalves("p/96.jpg", {600, 450}, kRed, kBlue, 96);
    StoreHalves("p/300.jpg", {600, 450}, kRed, kBlue, 300);
    // 96 is no multiple of 50, so the first picture counts as 200 dpi: 600 by 450 pixels become
    // 76.2 by 57.2 mm. 300 is a multiple and is used as it stands, which gives 50.8 by 38.1 mm.
    const struct {
        const char* picture;
        double widthMm, heightMm;
    } cases[] = {{"p/96.jpg", 600 * 25.4 / 200, 450 * 25.4 / 200}, {"p/300.jpg", 600 * 25.4 / 300, 450 * 25.4 / 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        // Type 8 is the one without a paper size here; Scanned's default of type 1 would force 240
        // by 140 mm.
        Print(Scanned(c.picture, 8), {true});
        const PrintedPdf pdf(Output());
        const QRect box = PrintedPdf::InkBox(pdf.Page(1, kRenderDpi));
        EXPECT_NEAR(Mm(box.width()), c.widthMm, 1);
        EXPECT_NEAR(Mm(box.height()), c.heightMm, 1);
        EXPECT_NEAR(Mm(box.left()), 297 - Mm(box.right() + 1), 1);
    }
}

TEST_F(LedgerDetailPrint, NothingIsPrintedWithoutChoicePrinterOrDeviceSettings) {
    StoreJpeg("p/red.jpg", kRed);
    const InvoiceInfo invoice = Scanned("p/red.jpg");
    struct Case {
        const char* name;
        bool chosen, deviceSettings;
        const char* message;
    };
    const Case cases[] = {
        {"cancelled choice", false, true, nullptr},
        {"no device settings", true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        // Set for each case, so that the flag never carries over from the case before.
        CPrintJob::SetNoDeviceSettingsForTest(!c.deviceSettings);
        Print(invoice, {true}, c.chosen);
        // Print has removed any older output, so a missing file proves that this run wrote none.
        EXPECT_FALSE(QFile::exists(Output()));
        // Neither case names a message, so both must end without any box.
        EXPECT_EQ(m_boxes, c.message == nullptr ? QStringList{} : QStringList{U(c.message)});
    }
}
