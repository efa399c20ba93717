// The print command of button 1249 and Ctrl+P: the shown invoice's picture,
// its voucher pages and its attachments, as ticked, on one printer as the
// document "Invoice". Everything runs on the user-interface thread,
// downloads included.
#include "CCDlgBillManageModify.h"

#include "CDlgBillManageModifySelect.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CDC.h>
#include <CPrintJob.h>
#include <CRawImage.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <InvoicePrinter.h>
#include <PaperSize.h>

#include <QImage>

namespace {

// The resolution of a picture that gives none a printer can go by.
constexpr int kAssumedResolution = 200;

}  // namespace

void CCDlgBillManageModify::OnBnClickedPrint() {
    CDlgBillManageModifySelect dlgSelect;
    dlgSelect.m_invoice = m_curInvoice;
    if (dlgSelect.DoModal() != IDOK) return;
    bool bCheckInv = false, bCheckCertilicabe = false;
    QList<bool> vecCheckAnnex;
    dlgSelect.GetSelection(bCheckInv, bCheckCertilicabe, vecCheckAnnex);

    CPrintJob job;
    if (!InvoicePrinter::ChoosePrinter(job, this)) return;
    if (!job.Begin(QStringLiteral("Invoice"))) return;
    InvoicePrinter pages(job, m_pPrintImage);
    // The picture is prepared, and its box worked out, even when only other
    // parts are printed.
    pages.LoadPrintImage(PrintFileOfInvoice(pages));
    const QRect box = InvoiceBox(pages);
    if (!job.HasDeviceSettings()) {
        pages.FreePrintImage();
        job.Abort();
        return;
    }
    if (bCheckInv) pages.DrawOnNewPage(box);
    pages.FreePrintImage();
    if (bCheckCertilicabe && !m_curInvoice.voucherPath.isEmpty() && g_AppConfig.returnVoucher == 1) {
        for (const QString& file : pages.FetchVoucherPages(m_curInvoice.voucherPath))
            pages.PrintPage(file, pages.WholeArea());
    }
    if (!m_curInvoice.annexid.isEmpty()) PrintAnnexPages(pages, vecCheckAnnex);
    job.End();
}

// The original picture where the capture keeps one and it can be fetched,
// else the invoice drawn from its data.
QString CCDlgBillManageModify::PrintFileOfInvoice(InvoicePrinter& pages) {
    if (InvoicePrinter::KeepsPicture(m_curInvoice.collectionType)) {
        const QString fetched = pages.FetchPrintPicture(m_curInvoice.imgPath);
        if (!fetched.isEmpty()) return fetched;
    }
    const QString drawn = pages.DrawnPicturePath();
    SaveVirtualImage(drawn, m_curInvoice);
    return drawn;
}

// The type's paper; a type without paper of its own is printed at the
// picture's physical size.
QRect CCDlgBillManageModify::InvoiceBox(const InvoicePrinter& pages) const {
    if (const std::optional<PaperSize> paper = PaperOfType(m_curInvoice.invoiceType))
        return pages.CentredPaperBox(paper->widthMm, paper->heightMm);
    return pages.OwnSizeBox(*m_pPrintImage, kAssumedResolution);
}

// Attachments past the end of the choices are printed too, each on a VAT
// invoice's paper whatever it is.
void CCDlgBillManageModify::PrintAnnexPages(InvoicePrinter& pages, const QList<bool>& vecCheckAnnex) {
    QStringList vecAnnexImgPath, fileNames;
    QString message;
    int result = 0;
    if (m_nSource == 3 && m_curInvoice.inputType == 1)
        result = g_ServiceClient.SelPurAnnex(m_curInvoice.annexid, vecAnnexImgPath, fileNames, message, 0, 0);
    else if ((m_nSource == 3 && m_curInvoice.inputType == 2) || m_nSource == 2)
        result = g_ServiceClient.SelReimAnnex(m_curInvoice.annexid, vecAnnexImgPath, fileNames, message, 0);
    if (result != 0) AppMessageBox(this, message, MB_OK | MB_ICONERROR);
    const PaperSize vatPaper = DrawingPaperOfType(1);
    for (qsizetype i = 0; i < vecAnnexImgPath.size(); ++i) {
        if (i < vecCheckAnnex.size() && !vecCheckAnnex[i]) continue;
        pages.PrintPage(pages.FetchPrintPicture(vecAnnexImgPath[i]),
                        pages.CentredPaperBox(vatPaper.widthMm, vatPaper.heightMm));
    }
}

// The drawing needs no window: a context on a one-pixel picture stands for
// the dialog's own.
void CCDlgBillManageModify::SaveVirtualImage(const QString& path, InvoiceInfo invoice) {
    QImage reference(1, 1, QImage::Format_RGB32);
    CDC dc(&reference);
    const PaperSize paper = DrawingPaperOfType(invoice.invoiceType);
    SetVirtualInvoice(std::move(invoice));
    DrawVirtualImageToFile(&dc, path, 1, 80, width(), height(), paper.WidthPixels(), paper.HeightPixels());
}
