// libpdfium.so through its entry points, loaded by full path with dlopen as
// the program loads it. The document's own rendering into image files is
// tested with the shell.
#include "LoadedPdfium.h"
#include <TestPdf.h>


#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr double kPointsPerInch = 72;

struct Mark {
    QColor colour;
    QByteArray box;
};

// Each page of the three-page document carries a box of its own colour at
// the same place, and a half-transparent blue box over nothing.
const Mark kPageMarks[] = {
    {QColor(255, 0, 0), FilledBox(1, 0, 0, 72, 72, 144, 144)},
    {QColor(0, 255, 0), FilledBox(0, 1, 0, 72, 72, 144, 144)},
    {QColor(0, 0, 255), FilledBox(0, 0, 1, 72, 72, 144, 144)},
};
// Selects the graphics state named Half before filling, and covers x 360 to 504 and y 576 to 720,
// clear of the page's own mark at 72 to 216.
const QByteArray kHalfBlueBox = "/Half gs " + FilledBox(0, 0, 1, 360, 576, 144, 144);

// A point of a 612 × 792 page, from its lower-left corner, as a pixel at dpi.
QPoint PixelOf(double x, double y, double dpi) {
    // PDF heights count up from the bottom and pixel rows count down from the top, hence 792 - y.
    // At 36 dpi the point (144, 144) becomes pixel (72, 324).
    return QPoint(int(x * dpi / kPointsPerInch), int((792 - y) * dpi / kPointsPerInch));
}

// Compares each channel on its own and ignores alpha; a tolerance of 0 asks for the exact colour.
bool IsNear(QColor actual, QColor expected, int tolerance = 24) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// The bitmap's pixel as (red, green, blue) and its fourth byte.
QColor BitmapColour(const PdfiumEntryPoints& pdfium, PdfBitmap* bitmap, int width, int x, int y) {
    // Takes rows as exactly 4 * width bytes apart, so it suits bitmaps without row padding. The
    // pixel offset is computed in 64 bits.
    const auto* pixel = static_cast<const uint8_t*>(pdfium.FPDFBitmap_GetBuffer(bitmap)) + 4 * (int64_t(y) * width + x);
    return QColor(pixel[2], pixel[1], pixel[0], pixel[3]);
}

class PdfiumTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test calls through
        // entry points that were not resolved.
        ASSERT_TRUE(m_pdfium.IsComplete());
        std::vector<TestPdfPage> pages;
        // Both boxes go into one content stream, the page's own mark first.
        for (const Mark& mark : kPageMarks) pages.push_back({612, 792, 0, mark.box + kHalfBlueBox});
        ASSERT_TRUE(WriteTestFile(m_threePages, BuildTestPdf(pages)));
    }

    QString PathOf(const QString& name) const { return m_folder.filePath(name); }
    const PdfiumEntryPoints& Pdfium() const { return m_pdfium.Api(); }

    // Members are initialised in the order they are declared, and m_threePages is built from
    // m_folder through PathOf, so the folder has to stay above it.
    QTemporaryDir m_folder;
    LoadedPdfium m_pdfium{BW_PDFIUM_LIBRARY};
    const QString m_threePages = PathOf("three.pdf");
};

TEST_F(PdfiumTest, LoadsOnlyByItsFullPathAndWithEveryEntryPoint) {
    EXPECT_NE(Pdfium().FPDFBitmap_Destroy, nullptr);

    // No library was written into the temporary folder, and a path with a slash makes dlopen look
    // at that place only, so a copy installed elsewhere cannot be found instead.
    LoadedPdfium missing(PathOf("libpdfium.so"));
    EXPECT_FALSE(missing.IsComplete());

    LoadedPdfium incomplete(BW_PDFIUM_INCOMPLETE_LIBRARY);
    EXPECT_FALSE(incomplete.IsComplete());
    EXPECT_EQ(incomplete.Api().FPDF_InitLibrary, nullptr) << "no entry point is kept from an incomplete library";
}

TEST_F(PdfiumTest, UnreadableFilesOpenNoDocument) {
    const QString notPdf = PathOf("note.pdf");
    ASSERT_TRUE(WriteTestFile(notPdf, "plain text, not a PDF file\n"));
    const QString chineseName = PathOf("发票.pdf");
    ASSERT_TRUE(QFile::copy(m_threePages, chineseName));
    struct Case {
        QString path;
        unsigned long error;
    };
    // A missing file and a folder both count as file errors, while a readable file with other
    // content is a format error. The last case is the counterpart: a valid document under a
    // Chinese name must open with no error.
    for (const Case& c : {Case{PathOf("absent.pdf"), PDFIUM_ERROR_FILE}, Case{m_folder.path(), PDFIUM_ERROR_FILE},
                          Case{notPdf, PDFIUM_ERROR_FORMAT}, Case{chineseName, PDFIUM_ERROR_NONE}}) {
        SCOPED_TRACE(c.path.toStdString());
        PdfDocument* document = Pdfium().FPDF_LoadDocument(QFile::encodeName(c.path).constData(), nullptr);
        EXPECT_EQ(Pdfium().FPDF_GetLastError(), c.error);
        EXPECT_EQ(document != nullptr, c.error == PDFIUM_ERROR_NONE);
        // Also asked of a null document, which has to report 0 pages; the close below accepts null
        // as well.
        EXPECT_EQ(Pdfium().FPDF_GetPageCount(document), document ? 3 : 0);
        Pdfium().FPDF_CloseDocument(document);
    }
}

TEST_F(PdfiumTest, PageSizeIsTheShownSize) {
    constexpr double kA4Width = 595.276, kA4Height = 841.89;
    std::vector<TestPdfPage> pages;
    // The negative turn has to behave like 270 degrees.
    for (int rotate : {0, 90, 180, 270, -90}) pages.push_back({kA4Width, kA4Height, rotate, {}});
    const QString path = PathOf("turned.pdf");
    ASSERT_TRUE(WriteTestFile(path, BuildTestPdf(pages)));
    PdfDocument* document = Pdfium().FPDF_LoadDocument(path.toUtf8().constData(), nullptr);
    ASSERT_NE(document, nullptr);
    for (int index = 0; index < int(pages.size()); ++index) {
        SCOPED_TRACE(pages[size_t(index)].rotate);
        // The remainder keeps the sign in C++, so -90 % 180 is -90; comparing with 0 covers 90,
        // 270 and -90 alike.
        const bool sideways = pages[size_t(index)].rotate % 180 != 0;
        PdfPage* page = Pdfium().FPDF_LoadPage(document, index);
        EXPECT_DOUBLE_EQ(Pdfium().FPDF_GetPageWidth(page), sideways ? kA4Height : kA4Width);
        EXPECT_DOUBLE_EQ(Pdfium().FPDF_GetPageHeight(page), sideways ? kA4Width : kA4Height);
        Pdfium().FPDF_ClosePage(page);
    }
    // Valid indexes run from 0 to 4 here, so 5 and -1 are the nearest ones outside on either side.
    EXPECT_EQ(Pdfium().FPDF_LoadPage(document, int(pages.size())), nullptr);
    EXPECT_EQ(Pdfium().FPDF_LoadPage(document, -1), nullptr);
    Pdfium().FPDF_CloseDocument(document);
}

// A page turned by its /Rotate is drawn as shown; the bitmap keeps its fill
// outside the box drawn into, and what falls outside the bitmap is dropped.
TEST_F(PdfiumTest, DrawsThePageAsShownIntoTheBox) {
    const QString path = PathOf("sideways.pdf");
    ASSERT_TRUE(WriteTestFile(path, BuildTestPdf({{612, 792, 90, FilledBox(1, 0, 0, 0, 0, 100, 100)}})));
    PdfDocument* document = Pdfium().FPDF_LoadDocument(path.toUtf8().constData(), nullptr);
    PdfPage* page = Pdfium().FPDF_LoadPage(document, 0);
    Pdfium().FPDF_CloseDocument(document);  // the page outlives its document
    ASSERT_NE(page, nullptr);

    constexpr int kWidth = 1000, kHeight = 800;
    PdfBitmap* bitmap = Pdfium().FPDFBitmap_Create(kWidth, kHeight, 0);
    ASSERT_NE(bitmap, nullptr);
    // The rectangle reaches 50 pixels past the bitmap on every side and has to be clipped to it.
    // The colour is written as alpha, red, green, blue, which gives the fill expected below.
    Pdfium().FPDFBitmap_FillRect(bitmap, -50, -50, kWidth + 100, kHeight + 100, 0x80102030);
    // The page as shown is 792 × 612 points; drawn at 72 dpi from (300, 100),
    // it reaches past the bitmap's right edge.
    Pdfium().FPDF_RenderPageBitmap(bitmap, page, 300, 100, 792, 612, 0, 0);

    const QColor fill(0x10, 0x20, 0x30, 0x80);
    // The three probes lie just outside the drawn box: one column left of x 300, one row above y
    // 100, and the first row below it, since 100 + 612 = 712.
    EXPECT_EQ(BitmapColour(Pdfium(), bitmap, kWidth, 299, 100), fill);
    EXPECT_EQ(BitmapColour(Pdfium(), bitmap, kWidth, 300, 99), fill);
    EXPECT_EQ(BitmapColour(Pdfium(), bitmap, kWidth, 350, 712), fill);
    // The page's lower-left corner turns to the top-left.
    EXPECT_TRUE(IsNear(BitmapColour(Pdfium(), bitmap, kWidth, 320, 120), Qt::red, 0));
    // Still inside the page, whose last row is 711, but below the turned red box, which ends at y
    // 199.
    EXPECT_TRUE(IsNear(BitmapColour(Pdfium(), bitmap, kWidth, 320, 700), Qt::white, 0));
    // The last column of the bitmap is still page: the box would run on to x 1091, and only the
    // part from 1000 on is dropped.
    EXPECT_TRUE(IsNear(BitmapColour(Pdfium(), bitmap, kWidth, 999, 120), Qt::white, 0));

    Pdfium().FPDFBitmap_Destroy(bitmap);
    Pdfium().FPDF_ClosePage(page);
}

// A bitmap over the caller's pixels keeps to the caller's rows: what it
// draws and fills lands at the caller's stride, the bytes past each row stay
// as they were, and the pixels are still the caller's after the bitmap is gone.
TEST_F(PdfiumTest, DrawsIntoTheCallersPixelsAtTheCallersStride) {
    PdfDocument* document = Pdfium().FPDF_LoadDocument(m_threePages.toUtf8().constData(), nullptr);
    PdfPage* page = Pdfium().FPDF_LoadPage(document, 0);
    ASSERT_NE(page, nullptr);
    // The page at 36 dpi, with 8 bytes of padding after each row.
    constexpr int kWidth = 306, kHeight = 396, kStride = 4 * kWidth + 8;
    // A value that neither the white fill nor the drawing should leave in the padding, so a write
    // past a row's end shows up.
    constexpr uint8_t kUntouched = 0xAB;
    std::vector<uint8_t> pixels(size_t(kStride) * kHeight, kUntouched);
    PdfBitmap* bitmap = Pdfium().FPDFBitmap_CreateEx(kWidth, kHeight, FPDFBitmap_BGRx, pixels.data(), kStride);
    ASSERT_NE(bitmap, nullptr);
    // The bitmap works directly on the caller's memory and makes no copy.
    EXPECT_EQ(Pdfium().FPDFBitmap_GetBuffer(bitmap), pixels.data());
    Pdfium().FPDFBitmap_FillRect(bitmap, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
    Pdfium().FPDF_RenderPageBitmap(bitmap, page, 0, 0, kWidth, kHeight, 0, 0);
    Pdfium().FPDFBitmap_Destroy(bitmap);
    Pdfium().FPDF_ClosePage(page);
    Pdfium().FPDF_CloseDocument(document);

    // QImage wraps the vector's memory without copying, so the vector must live as long as the
    // image. Reading it only now also shows that the pixels survive the bitmap, the page and the
    // document.
    const QImage drawn(pixels.data(), kWidth, kHeight, kStride, QImage::Format_RGB32);
    EXPECT_TRUE(IsNear(drawn.pixelColor(PixelOf(144, 144, 36)), kPageMarks[0].colour));
    EXPECT_TRUE(IsNear(drawn.pixelColor(PixelOf(400, 400, 36)), Qt::white, 0));
    // Half-transparent blue over white leaves red and green at about half of 255 and blue at 255.
    EXPECT_TRUE(IsNear(drawn.pixelColor(PixelOf(432, 648, 36)), QColor(127, 127, 255)));
    // Checks bytes 1224 to 1231 of each row of 1232.
    for (int y = 0; y < kHeight; ++y)
        for (int pad = 4 * kWidth; pad < kStride; ++pad) ASSERT_EQ(pixels[size_t(y) * kStride + pad], kUntouched) << y;
}

TEST_F(PdfiumTest, ImpossibleRequestsGiveEmptyResults) {
    // Zero and negative sides are refused, and so are sizes that are too large: 20000 by 20000
    // pixels at 4 bytes each is already 1.6 billion bytes, and the last size does not fit a 32-bit
    // count at all.
    for (QSize size : {QSize(0, 10), QSize(10, -1), QSize(20000, 20000), QSize(1 << 30, 1 << 30)})
        EXPECT_EQ(Pdfium().FPDFBitmap_Create(size.width(), size.height(), 0), nullptr) << size.width();
    // Exactly 4 rows of 16 bytes, enough for 4 by 4 pixels of 4 bytes, so the refusals below come
    // from the format and from the stride, not from a short buffer.
    uint8_t pixels[64] = {};
    EXPECT_EQ(Pdfium().FPDFBitmap_CreateEx(4, 4, 2, pixels, 16), nullptr) << "3 bytes per pixel are not offered";
    EXPECT_EQ(Pdfium().FPDFBitmap_CreateEx(4, 4, FPDFBitmap_BGRA, pixels, 15), nullptr) << "rows shorter than 4 pixels";
    EXPECT_EQ(Pdfium().FPDF_LoadDocument(nullptr, nullptr), nullptr);
    EXPECT_EQ(Pdfium().FPDF_GetPageCount(nullptr), 0);
    EXPECT_EQ(Pdfium().FPDF_GetDocPermissions(nullptr), 0ul);
    EXPECT_EQ(Pdfium().FPDF_LoadPage(nullptr, 0), nullptr);
    EXPECT_EQ(Pdfium().FPDF_GetPageWidth(nullptr), 0);
    EXPECT_EQ(Pdfium().FPDFBitmap_GetBuffer(nullptr), nullptr);
    EXPECT_EQ(Pdfium().FPDFText_LoadPage(nullptr), nullptr);
    // These calls return nothing to compare; the test passes if they come back without crashing on
    // null.
    Pdfium().FPDF_RenderPageBitmap(nullptr, nullptr, 0, 0, 10, 10, 0, 0);
    Pdfium().FPDFBitmap_FillRect(nullptr, 0, 0, 10, 10, 0);
    Pdfium().FPDFBitmap_Destroy(nullptr);
    Pdfium().FPDF_ClosePage(nullptr);
    Pdfium().FPDF_CloseDocument(nullptr);
}

TEST_F(PdfiumTest, DocumentsReadAsUnprotectedAndWithoutText) {
    PdfDocument* document = Pdfium().FPDF_LoadDocument(m_threePages.toUtf8().constData(), nullptr);
    // All 32 permission bits are set for a document without protection.
    EXPECT_EQ(Pdfium().FPDF_GetDocPermissions(document), 0xFFFFFFFFul);
    PdfPage* page = Pdfium().FPDF_LoadPage(document, 0);
    PdfTextPage* text = Pdfium().FPDFText_LoadPage(page);
    // A page without text still yields a text page; only its counts are 0.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Pdfium().FPDFText_CountChars(text), 0);
    EXPECT_EQ(Pdfium().FPDFText_CountRects(text, 0, -1), 0);
    // Filled with 5 beforehand, so the zeros expected below prove that the failed call wrote to
    // all four values.
    double box[4] = {5, 5, 5, 5};
    EXPECT_EQ(Pdfium().FPDFText_GetRect(text, 0, &box[0], &box[1], &box[2], &box[3]), 0);
    EXPECT_EQ(std::vector<double>(box, box + 4), std::vector<double>(4, 0.0));
    unsigned short buffer[8] = {};
    EXPECT_EQ(Pdfium().FPDFText_GetBoundedText(text, 0, 792, 612, 0, buffer, 8), 0);
    // Closed from the inside out: the text page, then its page, then the document.
    Pdfium().FPDFText_ClosePage(text);
    Pdfium().FPDF_ClosePage(page);
    Pdfium().FPDF_CloseDocument(document);
}

// Four workers, each with its own load of the library, draw pages at once.
TEST_F(PdfiumTest, ConcurrentRendersEachGetTheirPage) {
    // At 150 dpi a page of 612 by 792 points is 1275 by 1650 pixels, so the page fills the bitmap
    // exactly.
    constexpr double kDpi = 150;
    constexpr int kWidth = 1275, kHeight = 1650;
    // Page 2 appears twice, so two workers may draw the same page at the same time.
    const int pageNumbers[] = {1, 2, 3, 2};
    // Each worker writes only the element with its own index, and the vectors are not resized
    // while the threads run, so no lock is needed.
    std::vector<QColor> marks(4), paper(4);
    std::vector<int> counts(4, 0);
    std::vector<std::thread> workers;
    // The index is captured by value because the loop goes on changing i while earlier workers
    // run; everything else is shared by reference and outlives the join.
    for (int i = 0; i < 4; ++i)
        workers.emplace_back([&, i] {
            // Within one process dlopen returns the same library for the same path and counts its
            // users. The workers therefore share its global state, and one may initialise or
            // destroy the library while another is drawing.
            LoadedPdfium loaded(BW_PDFIUM_LIBRARY);
            // An early return leaves this worker's count at 0, which the check after the join
            // reports.
            if (!loaded.IsComplete()) return;
            const PdfiumEntryPoints& pdfium = loaded.Api();
            pdfium.FPDF_InitLibrary(nullptr);
            PdfDocument* document = pdfium.FPDF_LoadDocument(m_threePages.toUtf8().constData(), nullptr);
            counts[size_t(i)] = pdfium.FPDF_GetPageCount(document);
            PdfPage* page = pdfium.FPDF_LoadPage(document, pageNumbers[i] - 1);
            PdfBitmap* bitmap = pdfium.FPDFBitmap_Create(kWidth, kHeight, 0);
            pdfium.FPDFBitmap_FillRect(bitmap, 0, 0, kWidth, kHeight, 0xFFFFFFFF);
            pdfium.FPDF_RenderPageBitmap(bitmap, page, 0, 0, kWidth, kHeight, 0, 0);
            // The first point is the centre of the page's coloured box, pixel (300, 1350); the
            // second lies on bare paper outside both boxes.
            const QPoint mark = PixelOf(144, 144, kDpi), blank = PixelOf(400, 400, kDpi);
            marks[size_t(i)] = BitmapColour(pdfium, bitmap, kWidth, mark.x(), mark.y());
            paper[size_t(i)] = BitmapColour(pdfium, bitmap, kWidth, blank.x(), blank.y());
            pdfium.FPDFBitmap_Destroy(bitmap);
            pdfium.FPDF_ClosePage(page);
            pdfium.FPDF_CloseDocument(document);
            pdfium.FPDF_DestroyLibrary();
        });
    // Joined before the results are read, because gtest checks on them run in the main thread
    // only.
    for (std::thread& worker : workers) worker.join();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(counts[size_t(i)], 3);
        // No tolerance is needed in the middle of a solid box, away from any blended edge, so a
        // colour from another worker's page would fail at once.
        EXPECT_TRUE(IsNear(marks[size_t(i)], kPageMarks[pageNumbers[i] - 1].colour, 0)) << marks[size_t(i)].name().toStdString();
        EXPECT_TRUE(IsNear(paper[size_t(i)], Qt::white, 0)) << paper[size_t(i)].name().toStdString();
    }
}

}  // namespace
