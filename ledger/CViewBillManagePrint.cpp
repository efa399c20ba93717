// The print command of button 1252 and Ctrl+P: the ticked invoices on one
// printer as the document "Invoice", per invoice its picture, its voucher
// pages and its attachments, each picture in a box of its real paper size.
// The invoice pages' pictures are prepared a few invoices ahead on workers;
// everything else runs on the user-interface thread, downloads included.
#include "CViewBillManage.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CDlgBillManagePrint.h>
#include <CPrintJob.h>
#include <CRawImage.h>
#include <InvoicePictureLookAhead.h>
#include <InvoicePrinter.h>
#include <PaperSize.h>

namespace {

QRect PaperBox(const InvoicePrinter& printer, const PaperSize& paper) {
    return printer.CentredPaperBox(paper.widthMm, paper.heightMm);
}

}  // namespace

void CViewBillManage::OnBnClickedPrint() {
    if (m_vecSelected.isEmpty()) {
        AppMessageBox(this, QStringLiteral("请选择打印数据!"), MB_OK | MB_ICONERROR);
        return;
    }
    CDlgBillManagePrint choice;
    choice.SetTitle(QStringLiteral("打印选择项界面"));
    choice.SetOkText(QStringLiteral("打  印"));
    if (choice.DoModal() != IDOK) return;

    CPrintJob job;
    if (!InvoicePrinter::ChoosePrinter(job, this)) return;
    if (!job.HasDeviceSettings() || !job.Begin(QStringLiteral("Invoice"))) return;
    InvoicePrinter pages(job, m_pPrintImage);
    const QList<InvoiceInfo> invoices = m_vecSelected.Invoices();
    InvoicePictureLookAhead pictures(pages, choice.m_bInvoice ? invoices : QList<InvoiceInfo>());
    const bool vouchers = choice.m_bVoucher && g_AppConfig.returnVoucher == 1;
    for (const InvoiceInfo& invoice : invoices) {
        pages.StartInvoice();
        if (choice.m_bInvoice) {
            InvoicePictureLookAhead::Picture picture = pictures.Next();
            pages.PrintPicture(std::move(picture.image), picture.box);
        }
        if (vouchers && !invoice.voucherPath.isEmpty()) PrintVoucherPages(pages, invoice);
        if (choice.m_bAnnex && !invoice.annexid.isEmpty()) PrintAnnexPages(pages, invoice);
    }
    job.End();
}

// Only a PDF voucher has pages to print; another file is fetched and left.
void CViewBillManage::PrintVoucherPages(InvoicePrinter& pages, const InvoiceInfo& invoice) {
    const QStringList files = pages.FetchVoucherPages(invoice.voucherPath);
    if (!InvoicePrinter::IsPdfName(invoice.voucherPath)) return;
    for (const QString& file : files) pages.PrintPage(file, pages.WholeArea());
}

void CViewBillManage::PrintAnnexPages(InvoicePrinter& pages, const InvoiceInfo& invoice) {
    QStringList names, uploadNames;
    QString message;
    int code = 0;
    if (invoice.inputType == 1)
        code = g_ServiceClient.SelPurAnnex(invoice.annexid, names, uploadNames, message, 0, 0);
    else if (invoice.inputType == 2)
        code = g_ServiceClient.SelReimAnnex(invoice.annexid, names, uploadNames, message, 0);
    else
        return;
    if (code != 0) AppMessageBox(this, message, MB_OK | MB_ICONERROR);
    // On a VAT invoice's paper, whatever the invoice.
    for (const QString& name : names)
        pages.PrintPage(pages.FetchPrintPicture(name), PaperBox(pages, DrawingPaperOfType(1)));
}
