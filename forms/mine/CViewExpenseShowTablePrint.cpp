// Printing the form shown, and the drawing of invoices for printing.
#include "CViewExpenseShowTable.h"

#include <CRawImage.h>
#include <FormPrintRun.h>
#include <InvoicePrinter.h>
#include <PaperSize.h>
#include <VirtualImageFile.h>

namespace {

// The print-choice dialog lists the entries with the my-forms list's columns.
constexpr int kListSource = 2;
constexpr int kJpegQuality = 80;

}  // namespace

// The run object is a temporary that is gone once Print returns; it is given the form as the pane
// holds it.
void CViewExpenseShowTable::OnBnClickedPrint() { FormPrintRun(this, kListSource, m_pPrintImage).Print(m_bill); }

// The type of the invoice picks the paper, and the paper its pixel size; the goods rows come from
// the same invoice.
bool CViewExpenseShowTable::DrawInvoiceImageToFile(const QString& path, const InvoiceInfo& invoice) {
    const PaperSize paper = DrawingPaperOfType(invoice.invoiceType);
    return VirtualImageFile::DrawVirtualImageToFile({invoice, VirtualImageFile::GoodsRowsOf(invoice)}, path,
                                                    VirtualImageFile::kJpeg, kJpegQuality, paper.WidthPixels(),
                                                    paper.HeightPixels());
}

// Takes its picture from m_pPrintImage and not from a parameter, so that member must be set before
// the call.
void CViewExpenseShowTable::DrawPrintImage(CDC& dc, int x, int y, int width, int height) {
    InvoicePrinter::DrawPrintImage(dc, m_pPrintImage, x, y, width, height);
}

int CViewExpenseShowTable::GetEncoderClsid(const QString& mimeType, ImageCodec::ImageFormat& format) {
    return VirtualImageFile::GetEncoderClsid(mimeType, format);
}
