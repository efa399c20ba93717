// The print job over Qt's printing: pages drawn through the job's device
// context land in the PDF output at the printer's dots, read back with
// poppler.
#include <CBrush.h>
#include <CPrintJob.h>
#include <PdfPrinterChoice.h>
#include <PrintedPdf.h>
#include <QtPrinters.h>

#include <QPrinterInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The settings made through CPrintJob's static setters outlive a single job, so the fixture puts
// them back after each test. The output goes to a temporary folder that is removed together with
// the fixture.
class PrintJob : public ::testing::Test {
protected:
    // Runs after a failed assertion as well, so a test that stops halfway does not leave its
    // printer settings to the next one.
    void TearDown() override {
        CPrintJob::SetPdfOutput(std::nullopt);
        CPrintJob::SetNoDeviceSettingsForTest(false);
        CPrintJob::SetNoPrinterForTest(false);
    }
    QString Output() const { return folder.filePath("job.pdf"); }

    QTemporaryDir folder;
};

}  // namespace

TEST_F(PrintJob, PagesOfTheDocumentComeOutAtThePrintersDotsFromThePrintableAreasCorner) {
    struct Case {
        int orientation;
        // A4 is 210 x 297 mm: 210 / 25.4 * 150 gives 1240 dots and 297 / 25.4 * 150 gives 1754.
        // Landscape swaps the two.
        int width, height;    // dots at 150 dpi of A4 without margins
        const char* pageSize;  // as pdfinfo reads it
    };
    for (const Case& c : {Case{CPrintJob::DMORIENT_PORTRAIT, 1240, 1754, "595 x 842 pts (A4)"},
                          Case{CPrintJob::DMORIENT_LANDSCAPE, 1754, 1240, "842 x 595 pts (A4)"}}) {
        SCOPED_TRACE(c.orientation);
        // The output has to be set before Choose, which then reports a printer without needing an
        // installed one.
        CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{Output(), 150, c.orientation});
        CPrintJob job;
        ASSERT_EQ(job.Choose(), CPrintJob::Choice::Printer);
        EXPECT_TRUE(job.HasDeviceSettings());
        ASSERT_TRUE(job.Begin("Invoice"));
        EXPECT_EQ(job.PrintableWidth(), c.width);
        EXPECT_EQ(job.PrintableHeight(), c.height);
        EXPECT_EQ(job.DpiX(), 150);
        EXPECT_EQ(job.DpiY(), 150);
        EXPECT_EQ(job.Orientation(), c.orientation);

        // Two pages: a red block 300 dots from the top-left corner, then a
        // blue one at the corner itself.
        const CBrush red(RGB(255, 0, 0)), blue(RGB(0, 0, 255));
        job.NewPage();
        job.GetDC().FillRect(CRect(300, 300, 450, 600), &red);
        job.NewPage();
        job.GetDC().FillRect(CRect(0, 0, 150, 150), &blue);
        job.End();

        const PrintedPdf pdf(Output());
        EXPECT_EQ(pdf.Title(), "Invoice");
        EXPECT_EQ(pdf.Pages(), 2);
        EXPECT_EQ(pdf.InfoField("Page size"), c.pageSize);
        // Rendering at the job's own 150 dpi makes one pixel equal one printer dot, so the boxes
        // below can be compared with the drawn coordinates directly.
        const QImage first = pdf.Page(1, 150), second = pdf.Page(2, 150);
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(second.isNull());
        const QRect redBox = PrintedPdf::InkBox(first), blueBox = PrintedPdf::InkBox(second);
        EXPECT_NEAR(redBox.left(), 300, 1);
        EXPECT_NEAR(redBox.top(), 300, 1);
        // The block spans 300 to 450 across and 300 to 600 down, hence 150 by 300. The tolerance
        // is for edges that the renderer blends or rounds to a neighbouring pixel, and a size has
        // two such edges.
        EXPECT_NEAR(redBox.width(), 150, 2);
        EXPECT_NEAR(redBox.height(), 300, 2);
        EXPECT_EQ(PrintedPdf::CentreColour(first, redBox), qRgb(255, 0, 0));
        EXPECT_NEAR(blueBox.left(), 0, 1);
        EXPECT_NEAR(blueBox.top(), 0, 1);
        EXPECT_NEAR(blueBox.width(), 150, 2);
        EXPECT_EQ(PrintedPdf::CentreColour(second, blueBox), qRgb(0, 0, 255));
    }
}

// No NewPage is called between Begin and End, and the file still has to hold one page, with no ink
// on it.
TEST_F(PrintJob, AnEmptyDocumentIsOneBlankPage) {
    CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{Output(), 300, CPrintJob::DMORIENT_PORTRAIT});
    CPrintJob job;
    ASSERT_EQ(job.Choose(), CPrintJob::Choice::Printer);
    ASSERT_TRUE(job.Begin("Blank"));
    job.End();
    const PrintedPdf pdf(Output());
    EXPECT_EQ(pdf.Title(), "Blank");
    EXPECT_EQ(pdf.Pages(), 1);
    EXPECT_TRUE(PrintedPdf::InkBox(pdf.Page(1, 50)).isEmpty());
}

// Without an installed printer the dialog offers the PDF output, which
// writes the file named in the dialog.
TEST_F(PrintJob, WithoutAPrinterTheDialogOffersPrintingToAPdfFile) {
    // An installed printer would change the list of names that the dialog offers, which is
    // compared exactly below.
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer installed";
    // Has to exist before Choose, as it records what the dialog offers and supplies the file name.
    const PdfPrinterChoice choice(Output());
    CPrintJob job;
    ASSERT_EQ(job.Choose(), CPrintJob::Choice::Printer);
    EXPECT_EQ(choice.offered, QStringList({"打印到PDF文件"}));
    ASSERT_TRUE(job.Begin("Invoice"));
    const CBrush red(RGB(255, 0, 0));
    job.NewPage();
    // The resolution is not fixed by this test, so the square is given in the job's own dots: from
    // one inch to two inches on both axes.
    job.GetDC().FillRect(CRect(job.DpiX(), job.DpiY(), 2 * job.DpiX(), 2 * job.DpiY()), &red);
    job.End();
    const PrintedPdf pdf(Output());
    EXPECT_EQ(pdf.Pages(), 1);
    // At 72 dpi an inch is 72 pixels, whatever resolution the job printed with.
    const QImage page = pdf.Page(1, 72);
    const QRect box = PrintedPdf::InkBox(page);
    EXPECT_NEAR(box.width(), 72, 3) << "an inch square";
    EXPECT_EQ(PrintedPdf::CentreColour(page, box), qRgb(255, 0, 0));
}

TEST_F(PrintJob, TheNoDeviceSettingsSeamAndAnUnwritableOutputAreReported) {
    // Missing device settings do not keep a printer from being chosen; they show in
    // HasDeviceSettings alone.
    CPrintJob::SetNoDeviceSettingsForTest(true);
    CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{Output(), 300, CPrintJob::DMORIENT_PORTRAIT});
    CPrintJob job;
    ASSERT_EQ(job.Choose(), CPrintJob::Choice::Printer);
    EXPECT_FALSE(job.HasDeviceSettings());

    CPrintJob::SetNoPrinterForTest(true);
    CPrintJob none;
    EXPECT_EQ(none.Choose(), CPrintJob::Choice::NoPrinter) << "even with the PDF output set";
    EXPECT_FALSE(none.HasDeviceSettings());
    // Switched back so that the last job gets past Choose and fails in Begin, where the output is
    // opened.
    CPrintJob::SetNoPrinterForTest(false);

    // A plain file where the output's folder must be.
    QFile blocker(folder.filePath("file"));
    // With a file named "file" in place, "file/job.pdf" cannot be created, since a file cannot act
    // as a folder. This fails whatever rights the user has.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{folder.filePath("file/job.pdf"), 300, CPrintJob::DMORIENT_PORTRAIT});
    CPrintJob blocked;
    ASSERT_EQ(blocked.Choose(), CPrintJob::Choice::Printer);
    EXPECT_FALSE(blocked.Begin("Invoice"));
    // After a failed Begin there is no page to measure, and the width reads as zero.
    EXPECT_EQ(blocked.PrintableWidth(), 0);
}

// The page already has ink on it when the job is aborted, so the absence of the file does not come
// from an empty document.
TEST_F(PrintJob, AnAbortedDocumentLeavesNoFile) {
    CPrintJob::SetPdfOutput(CPrintJob::PdfOutput{Output(), 300, CPrintJob::DMORIENT_PORTRAIT});
    CPrintJob job;
    ASSERT_EQ(job.Choose(), CPrintJob::Choice::Printer);
    ASSERT_TRUE(job.Begin("Invoice"));
    const CBrush red(RGB(255, 0, 0));
    job.NewPage();
    job.GetDC().FillRect(CRect(0, 0, 300, 300), &red);
    job.Abort();
    EXPECT_FALSE(QFile::exists(Output()));
    // End after Abort has to be harmless, so that a caller may run its usual closing path.
    job.End();
    EXPECT_FALSE(QFile::exists(Output())) << "nothing is written at the end either";
}
