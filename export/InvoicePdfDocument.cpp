/*
 * Builds a PDF page by page with libharu: the picture's resolution and the invoice type's paper
 * give a page size in points, the picture is loaded into the document and stretched over the page,
 * and SaveTo writes the result. Invoice and attachment pages replace a picture that does not load
 * with a line of text, while JPEG and scanned pages report it through `refused`. Invoice,
 * certificate and attachment files are deleted once drawn; the other two kinds are left to the
 * caller.
 */
#include "InvoicePdfDocument.h"

#include "PaperSize.h"

#include <CRawImage.h>
#include <CodePage.h>

#include <QFile>

#include <algorithm>
#include <optional>

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr int kTurnClockwise = 1;
constexpr int kSaveOptions = 3;

// Because this handler returns, a failing libharu call goes on to give back null or an error
// status, which is what the methods below test for.
void HPDF_STDCALL IgnorePdfError(HPDF_STATUS, HPDF_STATUS, void*) {}

QByteArray NativePath(const QString& path) { return QFile::encodeName(path); }

// The picture's size and resolutions as loading it gives them; a JPEG's
// from its header alone.
DibHeader HeaderOf(const QString& path) {
    CRawImage picture;
    DibHeader header;
    if (picture.ReadHeader(path, header)) return header;
    picture.Load(path);
    return {picture.GetWidth(), picture.GetHeight(), picture.m_nXDpi, picture.m_nYDpi};
}

// A scanner writes resolutions such as 150, 200 or 300 dpi.
bool LooksScanned(const DibHeader& picture) {
    // 200 by 200 passes and 96 by 96 does not. A resolution of 0 would pass the remainder test, so
    // it is excluded first.
    return picture.xDpi > 0 && picture.yDpi > 0 && picture.xDpi % 50 == 0 && picture.yDpi % 50 == 0;
}

QSizeF SizeInPoints(const DibHeader& picture) {
    // Pixels over dpi are inches of 72 points each: 1654 pixels at 200 dpi give 595.44 points. A
    // resolution of 0 counts as 1 to keep the division defined.
    return {picture.width * kPointsPerInch / std::max(1, int(picture.xDpi)),
            picture.height * kPointsPerInch / std::max(1, int(picture.yDpi))};
}

void TurnFile(const QString& path) {
    CRawImage picture;
    picture.Load(path);
    picture.Rotate(nullptr, kTurnClockwise, 0);
    // The turned pixels are already in memory, so the old file can go before they are written
    // under the same name.
    QFile::remove(path);
    picture.Save(path, kSaveOptions);
}

}  // namespace

// Every stream is compressed from the start: libharu compresses a page's
// content only when the mode was set before the page was added, and a
// failure page is known to be one only after that.
InvoicePdfDocument::InvoicePdfDocument() : m_pdf(HPDF_New(IgnorePdfError, nullptr)) {
    if (m_pdf != nullptr) HPDF_SetCompressionMode(m_pdf, HPDF_COMP_ALL);
}

InvoicePdfDocument::~InvoicePdfDocument() {
    // Frees the pages, images and fonts of the document too, so nothing else here releases them.
    if (m_pdf != nullptr) HPDF_Free(m_pdf);
}

QSizeF InvoicePdfDocument::PhysicalSize(const QString& path) { return SizeInPoints(HeaderOf(path)); }

QSizeF InvoicePdfDocument::PicturePageSize(const QString& path, int invoiceType) {
    const DibHeader picture = HeaderOf(path);
    const std::optional<PaperSize> paper = PaperOfType(invoiceType);
    if (!paper || LooksScanned(picture)) return SizeInPoints(picture);
    if (paper->NeedsTurn(picture.width, picture.height)) TurnFile(path);
    return {paper->WidthPoints(), paper->HeightPoints()};
}

HPDF_Page InvoicePdfDocument::AddPage() { return HPDF_AddPage(m_pdf); }

void InvoicePdfDocument::DrawStretched(HPDF_Page page, HPDF_Image image, const QSizeF& size) {
    HPDF_Page_SetWidth(page, HPDF_REAL(size.width()));
    HPDF_Page_SetHeight(page, HPDF_REAL(size.height()));
    // libharu counts from the lower left corner, so 0, 0 with the page's own size covers it whole,
    // whatever the picture's proportions.
    HPDF_Page_DrawImage(page, image, 0, 0, HPDF_REAL(size.width()), HPDF_REAL(size.height()));
}

// The text centred across the page with its baseline at half the height; a
// text wider than the page runs past both edges.
void InvoicePdfDocument::AddFailureText(HPDF_Page page, const QString& text, double fontSize) {
    HPDF_Page_SetWidth(page, HPDF_REAL(kFailurePageWidth));
    HPDF_Page_SetHeight(page, HPDF_REAL(kFailurePageHeight));
    // The Chinese fonts and encodings are registered once per document, since libharu refuses a
    // second registration, and only when a failure page needs them.
    if (!m_chineseFontsReady) {
        HPDF_UseCNSFonts(m_pdf);
        HPDF_UseCNSEncodings(m_pdf);
        m_chineseFontsReady = true;
    }
    HPDF_Font font = HPDF_GetFont(m_pdf, "SimSun", "GB-EUC-H");
    // GB-EUC-H reads two-byte GB codes, so the text is converted before it is measured and
    // written.
    const QByteArray gbk = CodePage::ToGbk(text);
    HPDF_Page_SetFontAndSize(page, font, HPDF_REAL(fontSize));
    const double width = HPDF_Page_TextWidth(page, gbk.constData());
    HPDF_Page_BeginText(page);
    // A text 400 points wide starts at (594.3 - 400) / 2 = 97.15; one of 700 points starts at
    // -52.85.
    HPDF_Page_TextOut(page, HPDF_REAL((HPDF_Page_GetWidth(page) - width) / 2), HPDF_REAL(HPDF_Page_GetHeight(page) / 2),
                      gbk.constData());
    HPDF_Page_EndText(page);
}

bool InvoicePdfDocument::AddInvoicePage(const QString& picturePath, int invoiceType, int number) {
    HPDF_Page page = AddPage();
    if (page == nullptr) return false;
    // Asked for before the picture is loaded, because it may rewrite the file turned and the
    // document must get the turned one.
    const QSizeF size = PicturePageSize(picturePath, invoiceType);
    HPDF_Image image = picturePath.contains(QLatin1String(".png"))
                           ? HPDF_LoadPngImageFromFile(m_pdf, NativePath(picturePath).constData())
                           : HPDF_LoadJpegImageFromFile(m_pdf, NativePath(picturePath).constData());
    // The page already exists, so it carries the message and counts as success; the picture file
    // stays.
    if (image == nullptr) {
        AddFailureText(page, QStringLiteral("第%1张,转换失败").arg(number), 32);
        return true;
    }
    DrawStretched(page, image, size);
    // libharu has read the whole file by now, so the saved document no longer depends on it.
    QFile::remove(picturePath);
    return true;
}

bool InvoicePdfDocument::AddCertificatePages(const QStringList& imagePaths) {
    for (const QString& path : imagePaths) {
        if (!QFile::exists(path)) continue;
        HPDF_Image image = HPDF_LoadJpegImageFromFile(m_pdf, NativePath(path).constData());
        if (image == nullptr) continue;
        // Added only after the image has loaded, so a skipped certificate leaves no blank page.
        HPDF_Page page = AddPage();
        if (page == nullptr) return false;
        DrawStretched(page, image, {kFailurePageWidth, kFailurePageHeight});
        QFile::remove(path);
    }
    return true;
}

bool InvoicePdfDocument::AddAttachmentPage(const QString& picturePath, const QString& kind) {
    HPDF_Page page = AddPage();
    if (page == nullptr) return false;
    const QSizeF size = PhysicalSize(picturePath);
    HPDF_Image image =
        QFile::exists(picturePath) ? HPDF_LoadJpegImageFromFile(m_pdf, NativePath(picturePath).constData()) : nullptr;
    if (image == nullptr) {
        AddFailureText(page, kind + QStringLiteral("不能转换为PDF"), 128);
        return true;
    }
    DrawStretched(page, image, size);
    QFile::remove(picturePath);
    return true;
}

bool InvoicePdfDocument::AddJpegPage(const QString& picturePath, const QSizeF& size, bool& refused) {
    refused = false;
    // The page is added before the picture is loaded, so it is already in the document when the
    // picture is refused, unlike in AddScannedPage.
    HPDF_Page page = AddPage();
    if (page == nullptr) return false;
    HPDF_Image image = HPDF_LoadJpegImageFromFile(m_pdf, NativePath(picturePath).constData());
    refused = image == nullptr;
    if (refused) return false;
    DrawStretched(page, image, size);
    return true;
}

bool InvoicePdfDocument::AddScannedPage(const QString& picturePath, const QSizeF& size, bool& refused) {
    // Loaded before a page is added, so that a refused picture adds no page.
    HPDF_Image image = picturePath.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
                           ? HPDF_LoadPngImageFromFile(m_pdf, NativePath(picturePath).constData())
                           : HPDF_LoadJpegImageFromFile(m_pdf, NativePath(picturePath).constData());
    refused = image == nullptr;
    if (refused) return false;
    HPDF_Page page = AddPage();
    if (page == nullptr) return false;
    DrawStretched(page, image, size);
    return true;
}

bool InvoicePdfDocument::SaveTo(const QString& path) {
    return HPDF_SaveToFile(m_pdf, NativePath(path).constData()) == HPDF_OK;
}
