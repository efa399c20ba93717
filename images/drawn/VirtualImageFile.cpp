/*
 * Draws an invoice off screen and saves the picture in one of three file formats.
 * DrawVirtualImageToFile checks its arguments, takes the writer by format number, paints the
 * layout on a white QImage through a CDC, then converts the pixels and hands them to ImageCodec,
 * which encodes into memory before anything goes to disk. GoodsRowsOf unpacks the rows that a page
 * state needs beside its invoice, and GetEncoderClsid searches the same writer table by MIME type.
 * The functions share nothing but constants.
 */
#include "VirtualImageFile.h"

#include "InvoiceLayouts.h"

#include <CAppUtility.h>
#include <CDC.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <vector>

namespace VirtualImageFile {

namespace {

struct Writer {
    const char* mimeType;
    ImageCodec::ImageFormat format;
    const char* extension;
};
// The order is tied to the Format enum: format - 1 is the index, so kPng = 2 takes row 1.
// GetEncoderClsid returns the same positions.
constexpr std::array<Writer, 3> kWriters{{
    {"image/jpeg", ImageCodec::ImageFormat::Jpeg, "jpg"},
    {"image/png", ImageCodec::ImageFormat::Png, "png"},
    {"image/bmp", ImageCodec::ImageFormat::Bmp, "bmp"},
}};
constexpr double kJpegDpi = 300;

// The file's layouts are the ledger page's, except that types 8 and 21 are
// drawn as their table of fields.
void DrawLayout(CDC& dc, const VirtualPageState& page, const CRect& target) {
    const int type = page.invoice.invoiceType;
    if (type == 8 || type == 21) InvoiceLayouts::DrawFieldTable(dc, page, target, 1, InvoiceLayouts::kLedgerFieldTable);
    else InvoiceLayouts::DrawLedgerPage(dc, page, target, 1);
}

// For "jpg", "scan.JPG" stays as it is, while "scan.jpeg" ends in "peg" and becomes
// "scan.jpeg.jpg".
QString WithExtension(const QString& path, const char* extension) {
    if (path.right(3).compare(QLatin1String(extension), Qt::CaseInsensitive) == 0) return path;
    return path + QLatin1Char('.') + QLatin1String(extension);
}

}  // namespace

QList<GoodsRow> GoodsRowsOf(const InvoiceInfo& invoice) {
    QList<GoodsRow> rows;
    const auto packed = std::find_if(invoice.fields.cbegin(), invoice.fields.cend(), [](const FieldItem& field) {
        return field.field == QLatin1String("invoiceLists") || field.field == QLatin1String("flights");
    });
    if (packed == invoice.fields.cend()) return rows;
    // Rows are split first, then items, then name and value: "a:1&0_0&b:2&&a:3" gives a row of two
    // cells and a row of one.
    for (const QString& rowText : CAppUtility::Split(QStringLiteral("&&"), packed->value)) {
        GoodsRow row;
        for (const QString& item : CAppUtility::Split(QStringLiteral("&0_0&"), rowText)) {
            const QStringList parts = CAppUtility::Split(QStringLiteral(":"), item);
            if (parts.isEmpty()) continue;  // an empty item between two separators
            FieldItem cell;
            cell.fieldCn = parts.value(0);
            // value() yields an empty string past the end, where indexing would be out of range
            // for an item without a colon.
            cell.value = parts.value(1);
            row.append(cell);
        }
        rows.append(row);
    }
    return rows;
}

// The comparison is case-sensitive, and `format` keeps its old value when -1 is returned.
int GetEncoderClsid(const QString& mimeType, ImageCodec::ImageFormat& format) {
    for (size_t index = 0; index < kWriters.size(); ++index) {
        if (mimeType == QLatin1String(kWriters[index].mimeType)) {
            format = kWriters[index].format;
            return int(index);
        }
    }
    return -1;
}

bool DrawVirtualImageToFile(const VirtualPageState& page, const QString& path, int format, int quality, int width,
                            int height, QList<DcRecord>* records) {
    // The range check has to precede the table access below, which uses format - 1 as an index.
    if (path.isEmpty() || format < kJpeg || format > kBmp || width <= 0 || height <= 0) return false;
    const Writer& writer = kWriters[size_t(format - 1)];
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The block ends the CDC's life before the picture's pixels are read, so the log has to be
        // copied out inside it.
        CDC dc(&picture);
        dc.SetRecording(records != nullptr);
        DrawLayout(dc, page, CRect(0, 0, width, height));
        if (records != nullptr) *records = dc.GetRecords();
    }
    // The codecs take rows of blue, green and red.
    const QImage pixels = picture.convertToFormat(QImage::Format_BGR888);
    // A JPEG has a fixed density; the others follow the screen, so a scale of 1.5 gives 144.
    const double dpi = format == kJpeg ? kJpegDpi : 96 * CDC::GetScreenScale();
    // The view only points into `pixels`, which must outlive the encoding. QImage pads rows to
    // four bytes, so a width of 101 takes 304 bytes and not 303; hence the stride is passed.
    const ImageView view{pixels.width(), pixels.height(), 24, int(pixels.bytesPerLine()), pixels.constBits(), {dpi, dpi}};
    ImageCodec::EncodeOptions options;
    options.jpegQuality = quality;
    std::vector<uint8_t> bytes;
    // A failed encoding stops here, before any file is written.
    return ImageCodec::Encode(view, writer.format, options, bytes) &&
           ImageCodec::WriteFileBytes(WithExtension(path, writer.extension), bytes);
}

}  // namespace VirtualImageFile
