// Drawn invoices as image files and pictures as one-page PDF files, read
// back with ImageMagick and poppler.
#include "ExportedFileReaders.h"
#include "InvoiceExporterTest.h"

#include <CDC.h>
#include <CRawImage.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <thread>

using namespace ExportedFileReaders;

namespace {

// A picture of the size and resolution filled with one grey.
QString WritePicture(const QString& path, int width, int height, int dpi) {
    CRawImage picture;
    picture.Create(width, height, 24, dpi);
    // Every byte gets the same value, so the three channels are equal and the row padding is
    // covered as well.
    std::fill_n(picture.m_pBits.get(), size_t(picture.m_nBytesPerLine) * height, uint8_t(0x80));
    // The resolution goes into the saved file, and the PDF conversion works out its page size from
    // it.
    picture.m_nXDpi = picture.m_nYDpi = dpi;
    picture.m_bDpiValid = 1;
    EXPECT_EQ(picture.Save(path, 0x250), 1) << path.toStdString();
    return path;
}

}  // namespace

// Adds nothing to the base fixture, which supplies the temporary folder, the progress dialog and
// the list of opened paths. The tests call the drawing and conversion methods directly, without an
// export run.
class InvoicePicturesTest : public InvoiceExporterTest {};

TEST_F(InvoicePicturesTest, DrawnInvoicesHaveTheirTypesPaperAt300Dpi) {
    // The pixel sizes are paper sizes at 300 dpi with the fraction cut off: 240 by 140 mm gives
    // 2834.6 by 1653.5, so 2834 by 1653.
    const struct {
        QList<int> types;
        const char* size;
    } cases[] = {
        {{1, 2, 4, 10, 14, 8, 99}, "2834 1653"}, {{3, 15}, "2846 2090"}, {{20}, "1062 708"}, {{27}, "2811 1251"},
        {{25}, "519 1500"},  {{11}, "897 2100"},  {{23}, "1299 897"},
    };
    Exporter exporter(Exporter::Host::Ledger, progress);
    for (const auto& c : cases) {
        for (const int type : c.types) {
            // The path has no extension; SaveVirtualImage adds ".jpg" itself.
            const QString path = folder.filePath(QString("type%1").arg(type));
            EXPECT_TRUE(exporter.SaveVirtualImage(path, Invoice(type, {{"invoiceNumber", "0001"}}))) << type;
            EXPECT_EQ(Identify(path + ".jpg"), QString("JPEG %1 300 300").arg(c.size)) << type;
        }
    }
}

TEST_F(InvoicePicturesTest, TheFormatPicksTheEncoderAndTheExtension) {
    Exporter exporter(Exporter::Host::Ledger, progress);
    // Loading the goods rows also makes this the exporter's current invoice, so it comes before
    // the drawing calls.
    exporter.LoadGoodsRows(Invoice(1, {{"invoiceNumber", "0001"}}));
    // One pixel is enough, because the size of the output comes from VirtualImageSize and not from
    // the host's image.
    QImage reference(1, 1, QImage::Format_RGB32);
    CDC host(&reference);
    const struct {
        int format;
        const char* path;
        const char* written;
        // An extension that matches the format is kept whatever its case, as in x.JPG. Any other
        // name gets the format's own extension appended, so x.jpeg becomes x.jpeg.jpg.
        const char* kind;
    } cases[] = {
        {1, "x.JPG", "x.JPG", "JPEG"},   {1, "x.jpeg", "x.jpeg.jpg", "JPEG"}, {2, "y", "y.png", "PNG"},
        {3, "z.BMP", "z.BMP", "BMP3"},    {4, "w", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        CInvoiceExporter::VirtualImageSize size;
        size.nFormat = c.format;
        size.nWidth = 300;
        size.nHeight = 200;
        EXPECT_EQ(exporter.DrawVirtualImageToFile(&host, folder.filePath(c.path), size), c.written != nullptr) << c.path;
        if (c.written) {
            EXPECT_EQ(Identify(folder.filePath(c.written)).section(' ', 0, 2), QString("%1 300 200").arg(c.kind)) << c.path;
        }
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 4) << "format 4 writes nothing";
    CInvoiceExporter::VirtualImageSize size;
    EXPECT_FALSE(exporter.DrawVirtualImageToFile(nullptr, folder.filePath("v"), size)) << "no host";
    EXPECT_FALSE(exporter.DrawVirtualImageToFile(&host, "", size)) << "no path";
    ImageCodec::ImageFormat format = ImageCodec::ImageFormat::Unknown;
    // A known type gives an index and sets the format; an unknown one gives -1.
    EXPECT_GE(Exporter::GetEncoderClsid("image/png", format), 0);
    EXPECT_EQ(format, ImageCodec::ImageFormat::Png);
    EXPECT_EQ(Exporter::GetEncoderClsid("image/gif", format), -1);
}

TEST_F(InvoicePicturesTest, TypesEightAndTwentyOneAreDrawnAsAFieldTable) {
    Exporter exporter(Exporter::Host::Ledger, progress);
    // The field table fills its page with RGB(240, 240, 240), the VAT layout with RGB(250, 250, 250).
    const std::pair<int, const char*> cases[] = {{8, "240"}, {21, "240"}, {1, "250"}};
    for (const auto& [type, grey] : cases) {
        const QString path = folder.filePath(QString("t%1.jpg").arg(type));
        ASSERT_TRUE(exporter.SaveVirtualImage(path, Invoice(type, {{"invoiceNumber", "0001"}})));
        // Samples a pixel three in from the right and bottom edges, where the page fill shows. The
        // channel runs from 0 to 1, so it is scaled to 255 and rounded.
        const QString pixel = RunTool("convert", {path, "-format", "%[fx:int(255*p{2834-3,1653-3}.r+0.5)]", "info:"});
        // The tolerance of 2 allows for JPEG loss and is still far below the 10 levels between the
        // two fills.
        EXPECT_NEAR(pixel.toInt(), QString(grey).toInt(), 2) << type;
    }
}

TEST_F(InvoicePicturesTest, GoodsRowsComeFromTheFirstPackedField) {
    Exporter exporter(Exporter::Host::Ledger, progress);
    // "&&" parts the segments and "&0_0&" the items within one. The second segment starts with an
    // item separator, and its last item has no colon, so it becomes a name with an empty value.
    // The invoiceLists field adds no row once flights is there.
    exporter.LoadGoodsRows(Invoice(27, {{"flights", "from:上海&0_0&to:北京&&&0_0&from:北京&0_0&to:上海&0_0&seat"}, {"invoiceLists", "x:1"}}));
    ASSERT_EQ(exporter.m_vecGoodsRows.size(), 2) << "one row per segment";
    EXPECT_EQ(exporter.m_vecGoodsRows[0].size(), 2);
    EXPECT_EQ(exporter.m_vecGoodsRows[0][1].fieldCn, "to");
    EXPECT_EQ(exporter.m_vecGoodsRows[0][1].value, U("北京"));
    ASSERT_EQ(exporter.m_vecGoodsRows[1].size(), 3) << "the empty item before the first separator gives no entry";
    EXPECT_EQ(exporter.m_vecGoodsRows[1][2].fieldCn, "seat");
    EXPECT_EQ(exporter.m_vecGoodsRows[1][2].value, "");
    EXPECT_EQ(exporter.m_CurInvoice.invoiceType, 27);
}

TEST_F(InvoicePicturesTest, AWorkerDrawsWithoutMakingAWidget) {
    Exporter exporter(Exporter::Host::Ledger, progress);
    // Counted after the exporter is built, so only widgets made during the drawing could change
    // the number. Qt allows widgets on the GUI thread only.
    const qsizetype widgets = QApplication::allWidgets().size();
    bool saved = false;
    std::thread worker([&] { saved = exporter.SaveVirtualImage(folder.filePath("w.jpg"), Invoice(20, {{"name", "张三"}})); });
    // The join must come before saved is read, since the worker writes it without a lock.
    worker.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(QApplication::allWidgets().size(), widgets);
    EXPECT_EQ(Identify(folder.filePath("w.jpg")), "JPEG 1062 708 300 300");
}

TEST_F(InvoicePicturesTest, APictureBecomesAPageOfItsPaperOrOfItsOwnSize) {
    // A page of the picture's own size is pixels / dpi * 72, so 960 pixels at 96 dpi give 720
    // points. Invoices at 96 dpi get the paper of their type instead: 680.315 by 396.85 points is
    // 240 by 140 mm, even for a portrait scan. At 72 dpi the picture is measured at 300, so 1000
    // pixels give 240 points.
    const struct {
        const char* name;
        int type, width, height, dpi;
        const char* page;
        const char* picture;  // path of the picture, when it has no ".jpg"
    } cases[] = {
        {"attachment at 96 dpi", 101, 960, 480, 96, "720 x 360", nullptr},
        {"portrait VAT scan at 200 dpi", 1, 1000, 2000, 200, "360 x 720", nullptr},
        {"portrait VAT scan at 96 dpi", 1, 1000, 2000, 96, "680.315 x 396.85", nullptr},
        {"72 dpi counts as 300", 1, 1000, 500, 72, "240 x 120", nullptr},
        {"wide roll invoice at 96 dpi", 11, 2000, 1000, 96, "215.433 x 504", nullptr},
        {"a path without .jpg", 101, 960, 480, 96, "720 x 360", "noext"},
    };
    for (const auto& c : cases) {
        Exporter exporter(Exporter::Host::Ledger, progress);
        QString picture = WritePicture(folder.filePath("p.jpg"), c.width, c.height, c.dpi);
        if (c.picture) {
            ASSERT_TRUE(QFile::rename(picture, folder.filePath(c.picture)));
            picture = folder.filePath(c.picture);
        }
        const QString pdf = folder.filePath("out.pdf");
        EXPECT_EQ(exporter.ConvertImageToPdf(picture, pdf, c.type), Exporter::PdfWrite::Written) << c.name;
        EXPECT_EQ(PageSize(pdf), c.page) << c.name;
        // The conversion consumes its source: after a successful write the picture is deleted,
        // with or without a ".jpg" name.
        EXPECT_FALSE(QFile::exists(picture)) << c.name << ": the picture is gone";
        EXPECT_FALSE(QFile::exists(folder.filePath("p.PDF"))) << c.name;
        // Removing the PDF makes each case prove its own write, as all of them use the same
        // target.
        QFile::remove(pdf);
    }
    Exporter opening(Exporter::Host::Ledger, progress);
    // Set directly because no export dialog runs here to pass the choice on.
    opening.m_bOpenAfterExport = true;
    ASSERT_EQ(opening.ConvertImageToPdf(WritePicture(folder.filePath("o.jpg"), 100, 100, 300), folder.filePath("o.pdf"), 1),
              Exporter::PdfWrite::Written);
    // The list holds this path alone, so the conversions in the loop, which left the flag unset,
    // opened nothing.
    EXPECT_EQ(opened, QStringList({folder.filePath("o.pdf")}));
}
