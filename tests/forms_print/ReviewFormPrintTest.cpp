// The review title's "打印" link through the print-to-PDF output, read back
// with poppler: the same print run as the my-forms print, over the entries
// the review received with the form, refusing nothing for the invoices'
// checking states and leaving a failed attachment's page empty.
#include "FormPrintTest.h"

#include <CViewExpenseManageTitle.h>
#include <InvoiceFixtures.h>
#include <QtPrinters.h>

#include <QFile>

namespace {

// qRgb sets full opacity, so a pixel can also be compared with these for exact equality, as the
// empty page's centre is below.
const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255),
           kYellow = qRgb(255, 255, 0), kMagenta = qRgb(255, 0, 255), kWhite = qRgb(255, 255, 255);

bool Near(QRgb seen, QRgb expected) { return InvoiceFixtures::Near(QColor(seen), QColor(expected)); }

// A length in pixels becomes millimetres through inches: 2480 pixels at 300 dpi give about 210 mm,
// the width of A4.
double Mm(int pixels, int dpi) { return pixels * 25.4 / dpi; }

// The file names come in the order of the requests and from the service's whole log, so they
// include those of earlier prints in the same test. A request without a file name adds an empty
// string.
QStringList Requests(const char* route) {
    QStringList found;
    for (const QJsonValue& request : DevService::Instance().Log())
        if (request["route"].toString() == QLatin1String(route)) found.append(request["fileName"].toString());
    return found;
}

// Runs the review title's print on the form that the test stored in the service. A test prepares
// the files and the form, calls Print with its answer to the choice dialog, and then reads the
// output PDF, the messages and the service's log.
class ReviewFormPrint : public FormPrintTest {
protected:
    // The title strip holds form 900 as the review tree hands it out, every
    // entry in a checking state the my-forms print refuses; the print link
    // is clicked and the choice answered as told. The rows the dialog
    // listed come back by id.
    QList<int> Print(Answer answer = {}) {
        // An output left by an earlier call would otherwise pass for the result of a run that
        // printed nothing.
        QFile::remove(Output());
        ReimburseBillInfo form;
        QList<InvoiceInfo> invoices;
        EXPECT_EQ(g_ServiceClient.GetReimByBid(kBid, form, invoices, {}), 0);
        for (InvoiceInfo& invoice : invoices) invoice.examineState = 1;
        // The form carries its own list of invoices beside the separate one, so both get the
        // state, whichever of them the print reads.
        for (InvoiceInfo& invoice : form.invoices) invoice.examineState = 1;
        CViewExpenseManageTitle title;
        title.SetBill(form, invoices);
        QList<int> listed;
        // The test's own predicate is copied out before answer.row is replaced by a wrapper around
        // it; the wrapper notes the id and passes the predicate's verdict on. Calling answer.row
        // from inside the wrapper would only call the wrapper again.
        const auto chosen = answer.row;
        answer.row = [&listed, chosen](const InvoiceInfo& entry) {
            listed.append(entry.id);
            return chosen(entry);
        };
        QTimer timer;
        // The answer has to be armed before OnPrint, because the dialog is shown and answered
        // while that call is still running.
        AnswerChoice(timer, answer);
        // Only requests made from here on count, so fetching the form above does not fail the
        // check that the print itself never asks for it.
        const qsizetype before = DevService::Instance().Log().size();
        title.OnPrint();
        EXPECT_EQ(title.m_pPrintImage, nullptr);
        const QJsonArray log = DevService::Instance().Log();
        for (qsizetype i = before; i < log.size(); ++i)
            EXPECT_NE(log[i]["route"].toString(), "/invoicereim/getReim") << "the review's own entries";
        return listed;
    }
    // Hides the base's function of the same name, which is why the call inside is qualified;
    // unqualified, it would look no further than this one.
    static QJsonObject Entry(int id, int invoiceType, const QString& imgPath, const QString& voucherPath = {}) {
        return FormPrintTest::Entry(id, invoiceType, imgPath, 1, {}, voucherPath);
    }
};

}  // namespace

TEST_F(ReviewFormPrint, TheChosenTablePagesComeFromTheFormsPdfWhateverTheCheckingStates) {
    InvoiceFixtures::StoreJpeg("p/yellow.jpg", QColor(kYellow));
    InvoiceFixtures::StoreJpeg("a/magenta.jpg", QColor(kMagenta));
    SetForm({Entry(1, 1, "p/yellow.jpg"), Entry(2, 101, "a/magenta.jpg")});
    const auto none = [](const InvoiceInfo&) { return false; };
    const auto annex = [](const InvoiceInfo& entry) { return CDlgReimbursePrint::IsAnnex(entry); };
    struct Case {
        const char* name;
        QList<QRgb> formPdf;
        Answer answer;
        QList<QRgb> pages;
    };
    // The form PDF's first page is the main table and the pages after it are the detail table. A
    // one-page PDF therefore adds nothing when only the detail is chosen, and the attachment's
    // magenta is the single page left.
    const Case cases[] = {
        {"main page alone of three", {kRed, kGreen, kBlue}, {true, false, none}, {kRed}},
        {"detail pages alone of a one-page PDF", {kRed}, {false, true, annex}, {kMagenta}},
        {"detail pages alone of three", {kRed, kGreen, kBlue}, {false, true, none}, {kGreen, kBlue}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFormPdf(c.formPdf);
        // The ids come from the wrapper in Print, so they list what the dialog offered, including
        // the rows the answer turned down.
        EXPECT_EQ(Print(c.answer), (QList<int>{1, 2})) << "the entries the review holds";
        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(dialogSource, 4) << "the review list's columns";
        const PrintedPdf pdf(Output());
        EXPECT_EQ(pdf.Title(), U("报销单表"));
        const QList<PrintedPdf::InkPage> pages = Pages();
        ASSERT_EQ(pages.size(), c.pages.size());
        for (qsizetype i = 0; i < pages.size(); ++i) EXPECT_TRUE(Near(pages[i].centre, c.pages[i])) << i;
        EXPECT_EQ(g_RenderDpi, 300);
        // The downloaded form PDF must not stay behind in the temporary folder after the run.
        EXPECT_FALSE(QFile::exists(TempFile("PrintMainTable.pdf")));
    }
    EXPECT_TRUE(boxes.isEmpty()) << "no refusal";
}

TEST_F(ReviewFormPrint, TheFirstOfTheServicesNamesIsTheFormsPdfAndWithoutOneTheEntriesPrintAlone) {
    InvoiceFixtures::StoreJpeg("p/yellow.jpg", QColor(kYellow));
    // Two form PDFs are stored under different names and colours, so a green first page proves
    // that the name in the reply was followed.
    StoreFormPdf({kGreen}, "reimbill/pdf/a.pdf");
    StoreFormPdf({kRed});
    SetForm({Entry(1, 1, "p/yellow.jpg")});
    // The reply joins two names with a # sign, and the part before it is the file that must be
    // requested.
    DevService::Instance().InjectReply(
        "/reimbillManage/creatpdf",
        QJsonObject{{"code", 0}, {"msg", U("成功")}, {"data", QJsonObject{{"pdfpath", "reimbill/pdf/a.pdf#b"}}}});
    Print({true, false, IsEntry});
    EXPECT_TRUE(Requests("/download/downloadImg").contains("reimbill/pdf/a.pdf"));
    QList<PrintedPdf::InkPage> pages = Pages();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(Near(pages[0].centre, kGreen));
    EXPECT_TRUE(Near(pages[1].centre, kYellow));

    // Now the service fails to make the form PDF. Both tables are chosen, yet the single page
    // printed is the entry's own.
    DevService::Instance().InjectFault("/reimbillManage/creatpdf", "code", 1, U("生成失败"));
    Print({true, true, IsEntry});
    pages = Pages();
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(Near(pages[0].centre, kYellow));
    EXPECT_FALSE(QFile::exists(TempFile("PrintMainTable.pdf")));
    EXPECT_TRUE(boxes.isEmpty()) << "a missing form PDF is silent";
}

TEST_F(ReviewFormPrint, InvoicesFillTheirTypesBoxOrKeepTheirPicturesSize) {
    InvoiceFixtures::StoreHalves("p/wide.jpg", {800, 400}, kRed, kBlue, 96);
    InvoiceFixtures::StoreHalves("p/200.jpg", {600, 400}, kRed, kBlue, 200);
    InvoiceFixtures::StoreHalves("p/96.jpg", {600, 300}, kRed, kBlue, 96);
    const struct {
        const char* name;
        int invoiceType;
        const char* picture;
        // The first picture is 800 by 400 pixels, twice as long as it is wide, yet it must fill
        // 140 by 240 mm, so its proportions give way to the box. The 200 dpi picture measures 50.8
        // by 76.2 mm once turned. The third would be far larger at its own 96 dpi, but 300 pixels
        // to the inch make it 25.4 by 50.8 mm.
        double widthMm, heightMm;  // on portrait A4
    } cases[] = {
        {"VAT paper, turned", 1, "p/wide.jpg", 140, 240},
        {"200 dpi: its own size", 8, "p/200.jpg", 400 * 25.4 / 200, 600 * 25.4 / 200},
        {"96 dpi: 300 of its pixels an inch", 8, "p/96.jpg", 300 * 25.4 / 300, 600 * 25.4 / 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetForm({Entry(1, c.invoiceType, c.picture)});
        // With both tables off, the first page of the output is the invoice itself.
        Print({false, false, IsEntry});
        const QImage page = PrintedPdf(Output()).Page(1, 300);
        ASSERT_FALSE(page.isNull());
        EXPECT_NEAR(Mm(page.width(), 300), 210, 1) << "A4";
        const QRect box = PrintedPdf::InkBox(page);
        // One millimetre of tolerance is about 12 pixels at the 300 dpi the page is rendered with.
        EXPECT_NEAR(Mm(box.width(), 300), c.widthMm, 1);
        EXPECT_NEAR(Mm(box.height(), 300), c.heightMm, 1);
        // right() is the last inked column and not the one after it, hence the added 1 before the
        // margins are compared. The same holds for bottom() in the next check.
        EXPECT_NEAR(Mm(box.left(), 300), 210 - Mm(box.right() + 1, 300), 1) << "centred across";
        EXPECT_NEAR(Mm(box.top(), 300), 297 - Mm(box.bottom() + 1, 300), 1) << "centred down";
        // Turned a quarter into the upright box: the picture's left half on top.
        EXPECT_TRUE(Near(page.pixel(box.center().x(), box.top() + box.height() / 4), kRed));
        // A quarter of the height in from either end falls in the middle of one coloured half,
        // away from the seam between them.
        EXPECT_TRUE(Near(page.pixel(box.center().x(), box.bottom() - box.height() / 4), kBlue));
    }
}

TEST_F(ReviewFormPrint, VoucherPagesOfdPicturesAndAFailedAttachmentsEmptyPage) {
    InvoiceFixtures::StorePdf("v/three.pdf", {QColor(kRed), QColor(kGreen), QColor(kBlue)});
    InvoiceFixtures::StorePdf("p/two.pdf", {QColor(kYellow), QColor(kRed)});
    InvoiceFixtures::StoreJpeg("p/blue.jpg", QColor(kBlue));
    InvoiceFixtures::StoreJpeg("a/magenta.jpg", QColor(kMagenta));
    SetForm({Entry(1, 1, "p/blue.jpg", "v/three.pdf"), Entry(3, 1, "x.ofd,p/two.pdf"), Entry(4, 101, "a/missing.jpg"),
             Entry(5, 101, "a/magenta.jpg")});
    // Only invoice 1 is turned down by its id. Its voucher row passes the same test, so the
    // voucher's pages print while p/blue.jpg does not.
    Print({false, false, [](const InvoiceInfo& entry) { return entry.id != 1; }});
    const QList<PrintedPdf::InkPage> pages = Pages();
    // Three voucher pages, one page for the OFD entry, one empty page and one attachment make six.
    // The second page of p/two.pdf is not among them.
    ASSERT_EQ(pages.size(), 6);
    const QRgb voucherColours[] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Near(pages[i].centre, voucherColours[i])) << i;
        EXPECT_GE(pages[i].box.width(), 410) << "a voucher page takes the whole printable area";
    }
    EXPECT_TRUE(Near(pages[3].centre, kYellow)) << "the first page of the OFD's PDF";
    // The page is kept although its picture is missing, so the attachment after it still stands in
    // its own place as page six.
    EXPECT_TRUE(pages[4].box.isEmpty()) << "the failed attachment's page is empty";
    EXPECT_EQ(pages[4].centre, kWhite);
    EXPECT_TRUE(Near(pages[5].centre, kMagenta));
    const QStringList downloads = Requests("/download/downloadImg");
    EXPECT_TRUE(downloads.contains("p/two.pdf"));
    // The OFD file itself is never asked for; the PDF named after the comma stands in for it.
    EXPECT_FALSE(downloads.contains("x.ofd"));
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ReviewFormPrint, WithoutAPrinterTheReviewerIsToldToInstallOne) {
    InvoiceFixtures::StoreJpeg("p/yellow.jpg", QColor(kYellow));
    SetForm({Entry(1, 1, "p/yellow.jpg")});
    CPrintJob::SetNoPrinterForTest(true);
    Print();
    // The choice dialog still comes up, so a missing printer is reported only after the reviewer
    // has chosen.
    EXPECT_TRUE(dialogSeen);
    EXPECT_FALSE(QFile::exists(Output()));
    EXPECT_EQ(boxes, QStringList{U("请安装PDF相应软件驱动!")});
}
