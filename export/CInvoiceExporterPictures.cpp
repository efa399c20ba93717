// Drawn invoices as image files, and one picture as a one-page PDF file.
#include "CInvoiceExporter.h"

#include "DesktopOpener.h"
#include "PaperSize.h"

#include <CAppUtility.h>
#include <CDC.h>
#include <CRawImage.h>
#include <VirtualImageFile.h>

#include <QFile>
#include <QImage>
#include <QScopeGuard>

#include <hpdf.h>

#include <algorithm>
#include <optional>

namespace {

constexpr int kTurnClockwise = 1;
constexpr int kSaveOptions = 3;
constexpr double kPointsPerInch = 72.0;

void HPDF_STDCALL IgnorePdfError(HPDF_STATUS, HPDF_STATUS, void*) {}

// A scanner writes resolutions such as 150, 200 or 300 dpi; a picture at one
// of those is put on a page of its own size.
bool LooksScanned(const CRawImage& picture) {
    return picture.m_nXDpi > 0 && picture.m_nYDpi > 0 && picture.m_nXDpi % 50 == 0 && picture.m_nYDpi % 50 == 0;
}

// The picture turned to lie like the paper, saved back over its file.
void TurnOntoPaper(CRawImage& picture, const QString& path) {
    picture.Rotate(nullptr, kTurnClockwise, 0);
    QFile::remove(path);
    picture.Save(path, kSaveOptions);
}

}  // namespace

int CInvoiceExporter::GetEncoderClsid(const QString& mimeType, ImageCodec::ImageFormat& format) {
    return VirtualImageFile::GetEncoderClsid(mimeType, format);
}

void CInvoiceExporter::LoadGoodsRows(InvoiceInfo invoice) {
    m_CurInvoice = std::move(invoice);
    m_vecGoodsRows = VirtualImageFile::GoodsRowsOf(m_CurInvoice);
}

bool CInvoiceExporter::SaveVirtualImage(const QString& strPath, const InvoiceInfo& invoice) {
    const PaperSize paper = DrawingPaperOfType(invoice.invoiceType);
    // The drawing needs no window: a context on a one-pixel picture stands for
    // the host's.
    QImage reference(1, 1, QImage::Format_RGB32);
    CDC host(&reference);
    LoadGoodsRows(invoice);
    VirtualImageSize size;
    size.nWidth = paper.WidthPixels();
    size.nHeight = paper.HeightPixels();
    return DrawVirtualImageToFile(&host, strPath, size);
}

bool CInvoiceExporter::DrawVirtualImageToFile(CDC* pHostDC, const QString& strPath, const VirtualImageSize& size) {
    if (pHostDC == nullptr) return false;
    return VirtualImageFile::DrawVirtualImageToFile({m_CurInvoice, m_vecGoodsRows}, strPath, size.nFormat,
                                                    size.nQuality, size.nWidth, size.nHeight);
}

bool CInvoiceExporter::ConvertImageToPdf(const QString& strImagePath, const QString& strPdfPath, int nType) {
    HPDF_Doc pdf = HPDF_New(IgnorePdfError, nullptr);
    if (pdf == nullptr) return false;
    const auto freePdf = qScopeGuard([&] { HPDF_Free(pdf); });
    CAppUtility::NormalizeTiffImage(strImagePath);
    QString tempPdf = strImagePath;
    tempPdf.replace(QLatin1String(".jpg"), QLatin1String(".PDF")).replace(QLatin1String(".JPG"), QLatin1String(".PDF"));
    CRawImage picture;
    picture.Load(strImagePath);
    HPDF_Page page = HPDF_AddPage(pdf);
    if (page == nullptr) return false;
    double width = picture.GetWidth() * kPointsPerInch / std::max(1, int(picture.m_nXDpi));
    double height = picture.GetHeight() * kPointsPerInch / std::max(1, int(picture.m_nYDpi));
    if (const std::optional<PaperSize> paper = PaperOfType(nType); paper && !LooksScanned(picture)) {
        if (paper->NeedsTurn(picture.GetWidth(), picture.GetHeight())) TurnOntoPaper(picture, strImagePath);
        width = paper->WidthPoints();
        height = paper->HeightPoints();
    }
    HPDF_Image jpeg = HPDF_LoadJpegImageFromFile(pdf, QFile::encodeName(strImagePath).constData());
    if (jpeg == nullptr) return false;
    HPDF_Page_SetWidth(page, HPDF_REAL(width));
    HPDF_Page_SetHeight(page, HPDF_REAL(height));
    HPDF_Page_DrawImage(page, jpeg, 0, 0, HPDF_REAL(width), HPDF_REAL(height));
    picture.Free();
    QFile::remove(strImagePath);
    const bool saved = HPDF_SaveToFile(pdf, QFile::encodeName(tempPdf).constData()) == HPDF_OK;
    QFile::remove(strPdfPath);
    const bool copied = saved && QFile::copy(tempPdf, strPdfPath);
    QFile::remove(tempPdf);
    if (copied && m_bOpenAfterExport) OpenWithDesktop(strPdfPath);
    return copied;
}
