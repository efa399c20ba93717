// Drawn invoices as image files, and one picture as a one-page PDF file.
#include "CInvoiceExporter.h"

#include "DesktopOpener.h"
#include "ExportFileRules.h"
#include "InvoicePdfDocument.h"
#include "PaperSize.h"

#include <CAppUtility.h>
#include <VirtualImageFile.h>

#include <QFile>

int CInvoiceExporter::GetEncoderClsid(const QString& mimeType, ImageCodec::ImageFormat& format) {
    return VirtualImageFile::GetEncoderClsid(mimeType, format);
}

void CInvoiceExporter::LoadGoodsRows(InvoiceInfo invoice) {
    m_CurInvoice = std::move(invoice);
    // The rows are read from m_CurInvoice because the parameter has already been moved from.
    m_vecGoodsRows = VirtualImageFile::GoodsRowsOf(m_CurInvoice);
}

// Leaves the invoice and its rows in m_CurInvoice and m_vecGoodsRows, although the file itself is
// drawn from the argument.
bool CInvoiceExporter::SaveVirtualImage(const QString& strPath, const InvoiceInfo& invoice) {
    LoadGoodsRows(invoice);
    return SaveDrawnInvoice(strPath, invoice);
}

// The drawing needs no window and no host context.
bool CInvoiceExporter::SaveDrawnInvoice(const QString& strPath, const InvoiceInfo& invoice) {
    const PaperSize paper = DrawingPaperOfType(invoice.invoiceType);
    const VirtualImageSize size;
    return VirtualImageFile::DrawVirtualImageToFile({invoice, VirtualImageFile::GoodsRowsOf(invoice)}, strPath,
                                                    size.nFormat, size.nQuality, paper.WidthPixels(),
                                                    paper.HeightPixels());
}

// Draws the invoice that LoadGoodsRows stored last, at the caller's pixel size, so that call must
// come first. The host context is tested for null but takes no part in the drawing.
bool CInvoiceExporter::DrawVirtualImageToFile(CDC* pHostDC, const QString& strPath, const VirtualImageSize& size) {
    if (pHostDC == nullptr) return false;
    return VirtualImageFile::DrawVirtualImageToFile({m_CurInvoice, m_vecGoodsRows}, strPath, size.nFormat,
                                                    size.nQuality, size.nWidth, size.nHeight);
}

// Uses up the picture: once its page is in the document the JPEG is deleted, whether or not the
// PDF is then written.
CInvoiceExporter::PdfWrite CInvoiceExporter::ConvertImageToPdf(const QString& strImagePath, const QString& strPdfPath,
                                                               int nType) {
    InvoicePdfDocument pdf;
    if (!pdf.IsValid()) return PdfWrite::NotWritten;
    CAppUtility::NormalizeTiffImage(strImagePath);
    // The PDF is first saved beside the picture: x.jpg gives x.PDF.
    QString tempPdf = strImagePath;
    tempPdf.replace(QLatin1String(".jpg"), QLatin1String(".PDF")).replace(QLatin1String(".JPG"), QLatin1String(".PDF"));
    const QSizeF size = InvoicePdfDocument::PicturePageSize(strImagePath, nType);
    bool refused = false;
    // The flag tells a refused picture from a page that failed otherwise; ConvertToTarget lets the
    // job go on after the first and ends it on the second.
    if (!pdf.AddJpegPage(strImagePath, size, refused)) return refused ? PdfWrite::PictureRefused : PdfWrite::NotWritten;
    QFile::remove(strImagePath);
    // A failed save skips the copy, so an existing target is removed only when there is a new file
    // to put there.
    const bool copied = pdf.SaveTo(tempPdf) && ExportFileRules::CopyOver(tempPdf, strPdfPath);
    QFile::remove(tempPdf);
    if (!copied) return PdfWrite::NotWritten;
    if (m_bOpenAfterExport) OpenWithDesktop(strPdfPath);
    return PdfWrite::Written;
}
