#include "InvoicePrintRun.h"

#include "CDlgBillManageModifySelect.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CPrintJob.h>
#include <CRawImage.h>
#include <Globals.h>
#include <InvoicePrinter.h>
#include <PaperSize.h>

namespace {

// The resolution of a picture that gives none a printer can go by.
constexpr int kAssumedResolution = 200;

}  // namespace

InvoicePrintRun::InvoicePrintRun(QWidget* parent, CRawImage*& printImage, DrawInvoice draw, AnnexLookup annexes)
    : m_pParent(parent), m_pPrintImage(printImage), m_draw(std::move(draw)), m_annexes(std::move(annexes)) {}

void InvoicePrintRun::Print(const InvoiceInfo& invoice) {
    CDlgBillManageModifySelect dlgSelect;
    dlgSelect.m_invoice = invoice;
    if (dlgSelect.DoModal() != IDOK) return;
    bool bCheckInv = false, bCheckCertilicabe = false;
    QList<bool> vecCheckAnnex;
    dlgSelect.GetSelection(bCheckInv, bCheckCertilicabe, vecCheckAnnex);

    CPrintJob job;
    if (!InvoicePrinter::ChoosePrinter(job, m_pParent)) return;
    if (!job.Begin(QStringLiteral("Invoice"))) return;
    InvoicePrinter pages(job, m_pPrintImage);
    // The picture is prepared, and its box worked out, even when only other
    // parts are printed.
    pages.LoadPrintImage(PrintFileOfInvoice(pages, invoice));
    const QRect box = InvoiceBox(pages, invoice.invoiceType);
    if (!job.HasDeviceSettings()) {
        pages.FreePrintImage();
        job.Abort();
        return;
    }
    if (bCheckInv) pages.DrawOnNewPage(box);
    pages.FreePrintImage();
    if (bCheckCertilicabe && !invoice.voucherPath.isEmpty() && g_AppConfig.returnVoucher == 1) {
        for (const QString& file : pages.FetchVoucherPages(invoice.voucherPath))
            pages.PrintPage(file, pages.WholeArea());
    }
    if (!invoice.annexid.isEmpty() && m_annexes) PrintAnnexPages(pages, vecCheckAnnex);
    job.End();
}

// The original picture where the capture keeps one and it can be fetched,
// else the invoice drawn from its data.
QString InvoicePrintRun::PrintFileOfInvoice(InvoicePrinter& pages, const InvoiceInfo& invoice) const {
    if (InvoicePrinter::KeepsPicture(invoice.collectionType)) {
        const QString fetched = pages.FetchPrintPicture(invoice.imgPath);
        if (!fetched.isEmpty()) return fetched;
    }
    const QString drawn = pages.DrawnPicturePath();
    m_draw(drawn, invoice);
    return drawn;
}

// The type's paper; a type without paper of its own is printed at the
// picture's physical size.
QRect InvoicePrintRun::InvoiceBox(const InvoicePrinter& pages, int invoiceType) const {
    if (const std::optional<PaperSize> paper = PaperOfType(invoiceType))
        return pages.CentredPaperBox(paper->widthMm, paper->heightMm);
    return pages.OwnSizeBox(*m_pPrintImage, kAssumedResolution);
}

// Attachments past the end of the choices are printed too, each on a VAT
// invoice's paper whatever it is.
void InvoicePrintRun::PrintAnnexPages(InvoicePrinter& pages, const QList<bool>& annexChoices) {
    QStringList remoteNames;
    QString message;
    if (m_annexes(remoteNames, message) != 0) AppMessageBox(m_pParent, message, MB_OK | MB_ICONERROR);
    const PaperSize vatPaper = DrawingPaperOfType(1);
    for (qsizetype i = 0; i < remoteNames.size(); ++i) {
        if (i < annexChoices.size() && !annexChoices[i]) continue;
        pages.PrintPage(pages.FetchPrintPicture(remoteNames[i]),
                        pages.CentredPaperBox(vatPaper.widthMm, vatPaper.heightMm));
    }
}
