// The print command of button 1249 and Ctrl+P, and the invoice drawn for it
// where no fetched picture can be used.
#include "CCDlgBillManageModify.h"

#include "InvoicePrintRun.h"

#include <CDC.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <PaperSize.h>

#include <QImage>

void CCDlgBillManageModify::OnBnClickedPrint() {
    const auto draw = [this](const QString& path, const InvoiceInfo& invoice) { SaveVirtualImage(path, invoice); };
    InvoicePrintRun(this, m_pPrintImage, draw, [this](QStringList& remoteNames, QString& message) {
        return LookUpPrintAnnexes(remoteNames, message);
    }).Print(m_curInvoice);
}

// The ledger's purchase attachments or the form's, by where the invoice
// was opened from; none elsewhere.
int CCDlgBillManageModify::LookUpPrintAnnexes(QStringList& remoteNames, QString& message) const {
    QStringList fileNames;
    if (m_nSource == 3 && m_curInvoice.inputType == 1)
        return g_ServiceClient.SelPurAnnex(m_curInvoice.annexid, remoteNames, fileNames, message, 0, 0);
    if ((m_nSource == 3 && m_curInvoice.inputType == 2) || m_nSource == 2)
        return g_ServiceClient.SelReimAnnex(m_curInvoice.annexid, remoteNames, fileNames, message, 0);
    return 0;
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
