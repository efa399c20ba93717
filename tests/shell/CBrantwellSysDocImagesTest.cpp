// The document's PDF page rendering through libpdfium.so from the program's
// folder, and its image scaling and A4 fitting; files read back with Qt's
// own image readers.
#include <CBrantwellSysDoc.h>
#include <CAppUtility.h>
#include <CRawImage.h>
#include <Globals.h>
#include <TestPdf.h>

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace {

constexpr double kPointsPerInch = 72;
// 300 / 0.0254 is 11811.02, kept as a whole number because QImage stores whole dots per metre.
constexpr int kDotsPerMetreAt300 = 11811;

// Each page of the three-page document carries a box of its own colour at
// the same place, and a half-transparent blue box over nothing.
const QColor kPageColours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};

// Both boxes are 144 points wide and high. The coloured one spans 72 to 216 in both directions,
// the blue one 360 to 504 across and 576 to 720 up, so ExpectPage samples their centres at (144,
// 144) and (432, 648).
QByteArray PageContent(int index) {
    const QColor colour = kPageColours[index];
    return FilledBox(colour.redF(), colour.greenF(), colour.blueF(), 72, 72, 144, 144) + "/Half gs " +
           FilledBox(0, 0, 1, 360, 576, 144, 144);
}

// A point of a 612 × 792 page, from its lower-left corner, as a pixel at dpi.
QPoint PixelOf(double x, double y, double dpi) {
    // PDF heights count upwards and image rows downwards, hence 792 - y. At 300 dpi the point
    // (144, 144) becomes pixel (600, 2700).
    return QPoint(int(x * dpi / kPointsPerInch), int((792 - y) * dpi / kPointsPerInch));
}

// Compares channel by channel, because JPEG compression and blending shift colours slightly and an
// exact match would fail.
bool IsNear(QColor actual, QColor expected, int tolerance = 24) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

QString ProgramFolder() { return QFileInfo(BW_PROGRAM_PATH).absolutePath(); }

// The page of the three-page document as rendered at dpi, checked by its box
// colour, the white of empty paper and the half-transparent box over it.
void ExpectPage(const QString& path, int pageNumber, double dpi) {
    // The ASSERT below leaves only this helper, not the calling test, so a caller goes on with its
    // remaining checks after an unreadable image.
    const QImage read(path);
    ASSERT_FALSE(read.isNull()) << path.toStdString();
    // 2550 × 3300 pixels at 300 dpi and 1275 × 1650 at 150, so a page rendered at the wrong
    // resolution fails here even though the dpi mark checked next is the same for both.
    EXPECT_EQ(read.size(), QSize(int(612 * dpi / kPointsPerInch), int(792 * dpi / kPointsPerInch)));
    EXPECT_EQ(read.dotsPerMeterX(), kDotsPerMetreAt300) << "always marked 300 dpi";
    const QColor mark = read.pixelColor(PixelOf(144, 144, dpi));
    EXPECT_TRUE(IsNear(mark, kPageColours[pageNumber - 1])) << mark.name().toStdString();
    const QColor paper = read.pixelColor(PixelOf(400, 400, dpi));
    EXPECT_TRUE(IsNear(paper, Qt::white, 4)) << "transparent areas are white: " << paper.name().toStdString();
    // Half of blue over white paper: red and green fall from 255 to about 127 and blue stays at
    // 255. Over black paper it would come out as a dark blue instead.
    const QColor halfBlue = read.pixelColor(PixelOf(432, 648, dpi));
    EXPECT_TRUE(IsNear(halfBlue, QColor(127, 127, 255))) << halfBlue.name().toStdString();
}

// Each test gets a temporary folder of its own with a fresh three-page document in it, and the
// environment variable BW_PDFIUM_DIR tells the renderer where to find its library. Tests that need
// a missing or different library only redirect that variable.
class DocumentPdfRender : public ::testing::Test {
protected:
    void SetUp() override {
        UsePdfiumFrom(ProgramFolder());
        std::vector<TestPdfPage> pages;
        for (int index = 0; index < 3; ++index) pages.push_back({612, 792, 0, PageContent(index)});
        ASSERT_TRUE(WriteTestFile(m_threePages, BuildTestPdf(pages)));
    }
    void TearDown() override {
        // The environment and g_RenderDpi belong to the whole process. Without this reset a test
        // that changes them would pass its folder or resolution on to the next one.
        qunsetenv("BW_PDFIUM_DIR");
        g_RenderDpi = 300.0;
    }

    static void UsePdfiumFrom(const QString& folder) { qputenv("BW_PDFIUM_DIR", QFile::encodeName(folder)); }

    QString PathOf(const QString& name) const { return m_folder.filePath(name); }
    int Render(const QString& pdf, const QString& image, int& pageCount, int pageNumber) const {
        return CBrantwellSysDoc::PdfPageToImage(pdf, image, pageCount, pageNumber);
    }

    QTemporaryDir m_folder;
    // Initialised through PathOf, which reads m_folder, so it must stay declared after m_folder:
    // members are initialised in order of declaration.
    const QString m_threePages = PathOf("three.pdf");
};

TEST_F(DocumentPdfRender, RendersOnlyTheAskedPageFromTheLibraryBesideTheProgram) {
    // Starts at -1, which is no possible count, so that a count never written can be told from a
    // count of 0.
    int pageCount = -1;
    ASSERT_EQ(Render(m_threePages, PathOf("page2.jpg"), pageCount, 2), 1);
    EXPECT_EQ(pageCount, 3);
    EXPECT_EQ(QImageReader(PathOf("page2.jpg")).format(), "jpeg");
    ExpectPage(PathOf("page2.jpg"), 2, 300);

    // Page numbers start at 1, so 0 and 4 are the nearest values on either side of the document.
    // The call still succeeds and reports the three pages, but writes no image.
    for (const int outside : {0, 4}) {
        SCOPED_TRACE(outside);
        const QString image = PathOf(QString("outside%1.jpg").arg(outside));
        pageCount = -1;
        EXPECT_EQ(Render(m_threePages, image, pageCount, outside), 1);
        EXPECT_EQ(pageCount, 3);
        EXPECT_FALSE(QFile::exists(image));
    }
}

// Names are the file system's own (UTF-8): also those that code page 936
// cannot spell.
TEST_F(DocumentPdfRender, OpensANameOutsideCodePage936) {
    // Korean letters and an emoji, used for both the PDF and the image, so that reading and
    // writing are both tried with such names.
    const QString named = PathOf(QString::fromUtf8("발票 🧾.pdf"));
    ASSERT_TRUE(QFile::copy(m_threePages, named));
    int pageCount = -1;
    ASSERT_EQ(Render(named, PathOf(QString::fromUtf8("발票 🧾.jpg")), pageCount, 3), 1);
    EXPECT_EQ(pageCount, 3);
    ExpectPage(PathOf(QString::fromUtf8("발票 🧾.jpg")), 3, 300);
}

TEST_F(DocumentPdfRender, RendersAtTheResolutionOfTheMomentButMarksThreeHundred) {
    // Set after SetUp and read when rendering: the page comes out at 1275 × 1650 pixels while its
    // mark stays at 300 dpi.
    g_RenderDpi = 150.0;
    int pageCount = -1;
    ASSERT_EQ(Render(m_threePages, PathOf("low.jpg"), pageCount, 1), 1);
    ExpectPage(PathOf("low.jpg"), 1, 150);
}

TEST_F(DocumentPdfRender, AnUnreadableFileCountsNoPages) {
    const QString notPdf = PathOf("note.pdf");
    ASSERT_TRUE(WriteTestFile(notPdf, "plain text, not a PDF file\n"));
    int pageCount = -1;
    // A file that cannot be read as PDF is a success with 0 pages. The result 0 is kept for a
    // library that cannot be used, as the next test shows.
    EXPECT_EQ(Render(notPdf, PathOf("none.jpg"), pageCount, 1), 1);
    EXPECT_EQ(pageCount, 0);
    EXPECT_FALSE(QFile::exists(PathOf("none.jpg")));
}

TEST_F(DocumentPdfRender, AMissingOrIncompleteLibraryFailsTheRender) {
    // Two separate ways to fail: in the first folder no file has the name the loader looks for, in
    // the second a file has the right name but is the incomplete library.
    const QString renamed = PathOf("renamed"), incomplete = PathOf("incomplete");
    ASSERT_TRUE(QDir().mkpath(renamed) && QDir().mkpath(incomplete));
    ASSERT_TRUE(QFile::copy(ProgramFolder() + "/libpdfium.so", renamed + "/libpdfium.so.old"));
    ASSERT_TRUE(QFile::copy(BW_PDFIUM_INCOMPLETE_LIBRARY, incomplete + "/libpdfium.so"));
    for (const QString& folder : {renamed, incomplete}) {
        SCOPED_TRACE(folder.toStdString());
        UsePdfiumFrom(folder);
        int pageCount = -1;
        EXPECT_EQ(Render(m_threePages, PathOf("failed.jpg"), pageCount, 1), 0);
        // The count is left alone when the library fails, unlike the 0 written for an unreadable
        // file.
        EXPECT_EQ(pageCount, -1);
        EXPECT_FALSE(QFile::exists(PathOf("failed.jpg")));
    }
}

TEST_F(DocumentPdfRender, ThreadsRenderingAtOnceAllGetTheirPages) {
    // Page 2 is asked for twice, so two threads also render the same page of the same file. Each
    // still writes an image of its own.
    const int pageOfThread[] = {1, 2, 3, 2};
    int results[4] = {-1, -1, -1, -1};
    int pageCounts[4] = {-1, -1, -1, -1};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread)
        threads.emplace_back([&, thread] {
            // Every thread writes only its own element of the two arrays, and these are read after
            // all joins, so they need no lock.
            results[thread] = Render(m_threePages, PathOf(QString("thread%1.jpg").arg(thread)), pageCounts[thread],
                                     pageOfThread[thread]);
        });
    // The joins must come before any check: both arrays and images are complete only then, and
    // destroying a joinable std::thread ends the program.
    for (std::thread& thread : threads) thread.join();
    for (int thread = 0; thread < 4; ++thread) {
        SCOPED_TRACE(thread);
        EXPECT_EQ(results[thread], 1);
        EXPECT_EQ(pageCounts[thread], 3);
        ExpectPage(PathOf(QString("thread%1.jpg").arg(thread)), pageOfThread[thread], 300);
    }
}

// Every page in one call: each into the file named for it, in page order,
// complete when the call returns; nothing named for an unreadable file or
// without the library.
TEST_F(DocumentPdfRender, AllPagesGoToTheFilesNamedForThemInPageOrder) {
    QList<int> named;
    // Called for the file name of a page. It notes the page as well, so `named` shows both the
    // order of the pages and whether a name was asked for at all.
    const auto imageOf = [&](int page) {
        named.append(page);
        return PathOf(QString("all%1.jpg").arg(page));
    };
    int pageCount = -1;
    ASSERT_EQ(CBrantwellSysDoc::PdfPagesToImages(m_threePages, imageOf, pageCount), 1);
    EXPECT_EQ(pageCount, 3);
    EXPECT_EQ(named, (QList<int>{1, 2, 3}));
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        ExpectPage(PathOf(QString("all%1.jpg").arg(page)), page, 300);
    }

    // Emptied once for both failing calls below; the last check then covers the unreadable file
    // and the absent library together.
    named.clear();
    const QString notPdf = PathOf("note.pdf");
    ASSERT_TRUE(WriteTestFile(notPdf, "plain text, not a PDF file\n"));
    EXPECT_EQ(CBrantwellSysDoc::PdfPagesToImages(notPdf, imageOf, pageCount), 1);
    // pageCount still held 3 from the first call, so 0 shows that it was written anew.
    EXPECT_EQ(pageCount, 0);
    // This folder is never created, so there is no library to load.
    UsePdfiumFrom(PathOf("nowhere"));
    pageCount = -1;
    EXPECT_EQ(CBrantwellSysDoc::PdfPagesToImages(m_threePages, imageOf, pageCount), 0);
    EXPECT_EQ(pageCount, -1);
    EXPECT_TRUE(named.isEmpty());
}

// Lent pages are the pages of the range inside the document, in order, at
// the resolution of the moment, opaque; a range outside it only counts them.
TEST_F(DocumentPdfRender, LentPagesAreTheRangesPagesAtTheResolutionOfTheMomentAndOutsideItOnlyCount) {
    g_RenderDpi = 150.0;
    int pageCount = -1;
    QList<int> lent;
    // The range 2 to 9 reaches past the end and is cut to pages 2 and 3, without an error and
    // without calls for the pages that do not exist.
    ASSERT_EQ(CBrantwellSysDoc::PdfPagesLent(m_threePages, 2, 9, pageCount,
                                             [&](int page, const QImage& picture) {
                                                 lent.append(page);
                                                 // Saved within the callback, since the picture is
                                                 // only lent for that time. PNG keeps the pixels
                                                 // exactly, so the colours read back below are those
                                                 // that were rendered.
                                                 ASSERT_TRUE(picture.save(PathOf(QString("lent%1.png").arg(page))));
                                             }),
              1);
    EXPECT_EQ(pageCount, 3);
    EXPECT_EQ(lent, (QList<int>{2, 3}));
    const QImage read(PathOf("lent2.png"));
    // Whole-number arithmetic that divides evenly: 91800 / 72 = 1275 and 118800 / 72 = 1650.
    ASSERT_EQ(read.size(), QSize(612 * 150 / 72, 792 * 150 / 72));
    EXPECT_TRUE(IsNear(read.pixelColor(PixelOf(144, 144, 150)), kPageColours[1]));
    EXPECT_TRUE(IsNear(read.pixelColor(PixelOf(400, 400, 150)), Qt::white, 4));
    EXPECT_TRUE(IsNear(read.pixelColor(PixelOf(432, 648, 150)), QColor(127, 127, 255)));
    EXPECT_TRUE(IsNear(QImage(PathOf("lent3.png")).pixelColor(PixelOf(144, 144, 150)), kPageColours[2]));
    pageCount = -1;
    lent.clear();
    // The range starts one past the last page, so nothing of it is left, yet the call succeeds and
    // still gives the count.
    EXPECT_EQ(CBrantwellSysDoc::PdfPagesLent(m_threePages, 4, 9, pageCount, [&](int page, const QImage&) {
                  lent.append(page);
              }),
              1);
    EXPECT_EQ(pageCount, 3);
    EXPECT_TRUE(lent.isEmpty()) << "nothing rendered outside the document";
}

// The pages of one session take even page-sized blocks from the heap, where
// the next page finds the memory of the one before; a single page has no next
// page, and its blocks are mapped apart as anywhere else.
TEST_F(DocumentPdfRender, PagesOfOneSessionTakePageSizedBlocksFromTheHeap) {
    // 64 MiB, well above the 33.7 million bytes that a 2550 × 3300 page takes at four bytes a
    // pixel.
    constexpr size_t kPageBlock = size_t(64) << 20;
    // glibc's hblkhd is the number of bytes in blocks that malloc mapped separately. It does not
    // grow when a block comes from the heap, so the difference tells where this one came from.
    const auto mappedGrowthOfABlock = [] {
        const size_t before = mallinfo2().hblkhd;
        void* block = std::malloc(kPageBlock);
        if (block != nullptr) static_cast<volatile char*>(block)[0] = 1;  // kept, not optimised away
        const size_t growth = mallinfo2().hblkhd - before;
        std::free(block);
        return growth;
    };
    int pageCount = -1;
    std::vector<size_t> growths;
    ASSERT_EQ(CBrantwellSysDoc::PdfPagesLent(m_threePages, 1, 2, pageCount,
                                             [&](int, const QImage&) { growths.push_back(mappedGrowthOfABlock()); }),
              1);
    // One entry for each of the two pages, both 0: measured inside the callbacks, while the
    // session is still open.
    EXPECT_EQ(growths, (std::vector<size_t>{0, 0}));
    growths.clear();
    ASSERT_EQ(CBrantwellSysDoc::PdfPagesLent(m_threePages, 2, 2, pageCount,
                                             [&](int, const QImage&) { growths.push_back(mappedGrowthOfABlock()); }),
              1);
    ASSERT_EQ(growths.size(), 1u);
    // At least rather than exactly the block size, because a mapping also holds malloc's header
    // and is rounded up to whole memory pages.
    EXPECT_GE(growths[0], kPageBlock);
}

// A 24-bit image of the size, every pixel of the colour.
CRawImage Filled(int width, int height, QColor colour, int dpi = 300) {
    CRawImage image;
    image.Create(width, height, 24, dpi);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows are reached through m_ppRows rather than by computing offsets, so row padding
            // does not matter. A pixel is three bytes in the order blue, green, red.
            uint8_t* pixel = image.m_ppRows[size_t(y)] + 3 * x;
            pixel[0] = uint8_t(colour.blue());
            pixel[1] = uint8_t(colour.green());
            pixel[2] = uint8_t(colour.red());
        }
    return image;
}

// An 8-bit image from rows of grey values.
CRawImage Grey(const std::vector<std::vector<int>>& rows, int dpi) {
    // The width is taken from the first row, so there must be at least one row and none may be
    // longer than the first; a longer one would be written past the image's width.
    CRawImage image;
    image.Create(int(rows[0].size()), int(rows.size()), 8, dpi);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x) image.m_ppRows[y][x] = uint8_t(rows[y][x]);
    return image;
}

// Right for 8-bit images only, where x is also the byte offset in the row.
int GreyAt(const CDib& image, int x, int y) { return image.m_ppRows[size_t(y)][x]; }

TEST(DocumentScaleImage, InterpolatesInFixedPointAndKeepsToTheImageAtItsEdges) {
    // A 4-pixel row has no padding, so a neighbour past the last column would
    // be the next row's first pixel (or past the pixels on the last row).
    CRawImage image = Grey({{0, 100, 60, 200}, {240, 40, 20, 10}}, 150);
    ASSERT_EQ(CBrantwellSysDoc::ScaleImage(image, 2.0f), 1);
    ASSERT_EQ(image.GetWidth(), 8);
    ASSERT_EQ(image.GetHeight(), 4);
    EXPECT_EQ(image.m_nXDpi, 300) << "an 8-bit result is marked 300 dpi";
    struct Sample {
        int x, y, grey;
    };
    // At factor 2, target (x, y) reads source (x / 2, y / 2). Target (1, 0) lies midway between 0
    // and 100 and gives 50; (2, 2) falls exactly on source (1, 1) and gives 40. Columns 7 and row
    // 3 lie half a pixel past the last source column or row, where the edge value is repeated:
    // 200, 10 and 240.
    const Sample samples[] = {
        {0, 0, 0},   {1, 0, 50},  {2, 0, 100}, {1, 1, 95},  // (0 + 100 + 240 + 40) / 4
        {2, 2, 40},  {6, 0, 200}, {7, 0, 200}, {7, 2, 10},  {7, 3, 10}, {0, 3, 240},
    };
    for (const Sample& s : samples) EXPECT_EQ(GreyAt(image, s.x, s.y), s.grey) << s.x << "," << s.y;

    CRawImage colour = Filled(2, 1, Qt::black, 200);
    // Only the second pixel is coloured, with a different value in each channel, so that channels
    // swapped or mixed while interpolating would show.
    uint8_t* second = colour.m_ppRows[0] + 3;
    second[0] = 40, second[1] = 200, second[2] = 100;  // blue, green, red
    ASSERT_EQ(CBrantwellSysDoc::ScaleImage(colour, 2.0f), 1);
    ASSERT_EQ(colour.GetWidth(), 4);
    ASSERT_EQ(colour.GetHeight(), 2);
    EXPECT_EQ(colour.m_nXDpi, 200) << "a 24-bit result keeps the source's resolution";
    const auto rgbAt = [&colour](int x, int y) {
        const uint8_t* pixel = colour.m_ppRows[size_t(y)] + 3 * x;
        return QColor(pixel[2], pixel[1], pixel[0]);
    };
    // Midway between black and (100, 200, 40), so half of each channel.
    EXPECT_EQ(rgbAt(1, 0), QColor(50, 100, 20));
    // Past both the last column and the only row, so the source pixel itself.
    EXPECT_EQ(rgbAt(3, 1), QColor(100, 200, 40));
}

TEST(DocumentScaleImage, FactorOneChangesNothingAndOtherDepthsAreRefused) {
    CRawImage bilevel;
    ASSERT_EQ(bilevel.Create(64, 32, 1, 300), 1);
    bilevel.m_ppRows[0][0] = 0x5A;
    // A 1-bit image is a depth that cannot be scaled. Factor 1 still succeeds because there is
    // nothing to do; 0.5 is refused with 0, and size and pixels stay as they were.
    for (const float factor : {1.0f, 0.5f}) {
        SCOPED_TRACE(factor);
        EXPECT_EQ(CBrantwellSysDoc::ScaleImage(bilevel, factor), factor == 1.0f ? 1 : 0);
        EXPECT_EQ(bilevel.GetWidth(), 64);
        EXPECT_EQ(bilevel.GetHeight(), 32);
        EXPECT_EQ(bilevel.m_ppRows[0][0], 0x5A);
    }
    CRawImage colour = Filled(5, 3, QColor(1, 2, 3));
    EXPECT_EQ(CBrantwellSysDoc::ScaleImage(colour, 1.0f), 1);
    EXPECT_EQ(colour.GetWidth(), 5);
}

TEST(DocumentFitImageToA4, ShrinksToTheLandscapeBoxAndSavesANewJpeg) {
    struct Case {
        int width, height;
        QSize fitted;
    };
    // The smaller of the two ratios decides. For 4000 × 2000 that is 0.8755 for the width against
    // 1.238 for the height, and 2000 × 0.8755 gives 1751. For the square the height's 0.8254 is
    // smaller, and both sides become 2476. Fractions are cut off.
    const Case cases[] = {
        {4000, 2000, {3502, 1751}},  // factor 3502.125 / 4000: the width rules
        {3000, 3000, {2476, 2476}},  // factor 2476.25 / 3000: the height rules
        {2000, 1000, {2000, 1000}},  // smaller than the box: kept
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const QString source = folder.filePath(QString("source%1.bmp").arg(c.width));
        ASSERT_EQ(Filled(c.width, c.height, QColor(200, 120, 40)).Save(source, 0), 1);
        QString fitted;
        CBrantwellSysDoc::FitImageToA4(source, fitted);
        // absolutePath has no slash at its end while the temporary folder's name does, hence the
        // added one. The result is a new file there, named with 17 digits, and not the source
        // overwritten.
        EXPECT_EQ(QFileInfo(fitted).absolutePath() + '/', CAppUtility::GetTempFolder());
        EXPECT_TRUE(QRegularExpression(R"(^\d{17}\.jpg$)").match(QFileInfo(fitted).fileName()).hasMatch())
            << fitted.toStdString();
        QImageReader reader(fitted);
        EXPECT_EQ(reader.format(), "jpeg");
        const QImage read = reader.read();
        EXPECT_EQ(read.size(), c.fitted);
        EXPECT_EQ(read.dotsPerMeterX(), kDotsPerMetreAt300);
        // The last pixel of the last row, where a scaler that stops short of the edge would leave
        // another colour.
        EXPECT_TRUE(IsNear(read.pixelColor(read.width() - 1, read.height() - 1), QColor(200, 120, 40), 8));
    }
}

}  // namespace
