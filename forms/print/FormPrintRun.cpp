/*
 * Prints one reimbursement form: the table pages of a PDF made by the service, then the entries
 * picked in a dialog. Print turns the form away if an invoice's state forbids it, fetches the
 * entries and hands them to PrintChoice, which asks for the parts and the printer and opens the
 * job. PrintTables and PrintEntries draw into that job through one shared InvoicePrinter, and
 * PrintChoice ends it.
 */
#include "FormPrintRun.h"

#include "CDlgReimbursePrint.h"

#include <AppMessageBox.h>
#include <CPrintJob.h>
#include <CRawImage.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <InvoicePictureLookAhead.h>
#include <InvoicePrinter.h>
#include <RemotePicture.h>

#include <QFile>

#include <limits>

namespace {

// A picture that names no usable resolution of its own is taken as scanned
// at this one.
constexpr int kAssumedResolution = 300;
constexpr double kAnnexWidthMm = 240, kAnnexHeightMm = 140;

}  // namespace

// The caller's picture pointer is held by reference, so that variable must outlive this object.
FormPrintRun::FormPrintRun(QWidget* parent, int listSource, CRawImage*& printImage,
                           const QString& failedAnnexPicture)
    : m_pParent(parent), m_nListSource(listSource), m_pPrintImage(printImage),
      m_strFailedAnnexPicture(failedAnnexPicture) {}

QString FormPrintRun::DefaultFailedAnnexPicture() { return RemotePicture::FailedDownloadPicture(); }

// One invoice in a listed state is enough to refuse the form; an empty list refuses nothing.
bool FormPrintRun::RefusesPrint(const QList<InvoiceInfo>& invoices) {
    return std::any_of(invoices.cbegin(), invoices.cend(), [](const InvoiceInfo& invoice) {
        const int state = invoice.examineState;
        return state == 0 || state == 1 || state == 4 || state == 6 || state == 7;
    });
}

void FormPrintRun::Print(const ReimburseBillInfo& bill) {
    if (RefusesPrint(bill.invoices)) {
        AppMessageBox(m_pParent,
                      QStringLiteral("存在“审核失败”、“审核中”、“查验失败”、“重复录入”状态的发票！禁止打印！"),
                      MB_OK | MB_ICONERROR);
        return;
    }
    QList<InvoiceInfo> shown, all;
    QString message;
    g_ServiceClient.GetReim(bill.bid, 0, shown, all, message, {});
    PrintChoice(bill.bid, all);
}

void FormPrintRun::PrintChoice(int bid, const QList<InvoiceInfo>& entries) {
    CDlgReimbursePrint choice(m_pParent);
    choice.nListSource = m_nListSource;
    choice.SetData(entries);
    // Leaving here, or at either check below, happens before the job has begun, so there is no job
    // to end.
    if (choice.DoModal() != IDOK) return;

    CPrintJob job;
    if (!InvoicePrinter::ChoosePrinter(job, m_pParent)) return;
    if (!job.Begin(QStringLiteral("报销单表"))) return;
    InvoicePrinter pages(job, m_pPrintImage);
    if (choice.bPrintMainTable || choice.bPrintDetailTable)
        PrintTables(pages, bid, choice.bPrintMainTable, choice.bPrintDetailTable);
    PrintEntries(job, pages, choice.vecSelected);
    job.End();
}

// Choosing both parts prints from page 1 to the last, the main table alone pages 1 to 1, the
// detail tables alone page 2 onwards. The caller makes sure that at least one is chosen. A failure
// here leaves out the tables, and the entries are still printed.
void FormPrintRun::PrintTables(InvoicePrinter& pages, int bid, bool mainTable, bool detailTable) {
    QString remoteName, message;
    if (g_ServiceClient.Creatpdf(bid, remoteName, message) != 0) return;
    // The file name is what stands before the first '#': "a.pdf#b" gives "a.pdf".
    const QString pdf = pages.FetchFormPdf(remoteName.section(QLatin1Char('#'), 0, 0));
    if (pdf.isEmpty()) return;
    // The rendering resolution is a global, so it is set to the printer's for these pages and put
    // back afterwards.
    const double oldDpi = g_RenderDpi;
    g_RenderDpi = pages.DpiX();
    // The main table is page 1, the detail tables every page after it.
    pages.PrintPdfPagesStretched(pdf, mainTable ? 1 : 2, detailTable ? std::numeric_limits<int>::max() : 1);
    g_RenderDpi = oldDpi;
    QFile::remove(pdf);
}

void FormPrintRun::PrintEntries(CPrintJob& job, InvoicePrinter& pages, const QList<InvoiceInfo>& entries) {
    // This filter must pick the same entries as those that reach pictures.Next() below. With a
    // voucher, invoice A, an annex and invoice B, the list is A, B and Next() is called twice; a
    // difference would print pictures for the wrong invoices.
    QList<InvoiceInfo> invoices;
    for (const InvoiceInfo& entry : entries)
        if (!CDlgReimbursePrint::IsAnnex(entry) && !CDlgReimbursePrint::IsVoucher(entry)) invoices.append(entry);
    InvoicePictureLookAhead pictures(pages, invoices, kAssumedResolution);
    for (const InvoiceInfo& entry : entries) {
        pages.StartInvoice();
        if (CDlgReimbursePrint::IsVoucher(entry)) {
            // Only a PDF voucher has pages to print.
            const QStringList files = pages.FetchVoucherPages(entry.imgPath);
            if (InvoicePrinter::IsPdfName(entry.imgPath))
                for (const QString& file : files) pages.PrintPage(file, pages.WholeArea());
            continue;
        }
        // Vouchers are handled before this check because they fill the whole area and need no
        // placed box. Returning drops the remaining entries, vouchers included, but PrintChoice
        // still ends the job.
        if (!job.HasDeviceSettings()) return;
        if (CDlgReimbursePrint::IsAnnex(entry)) {
            // A failed download shows as such rather than as an earlier page.
            QString file = pages.FetchPrintPicture(entry.imgPath);
            if (file.isEmpty()) file = m_strFailedAnnexPicture;
            pages.PrintPage(file, pages.CentredPaperBox(kAnnexWidthMm, kAnnexHeightMm));
            continue;
        }
        InvoicePictureLookAhead::Picture picture = pictures.Next();
        pages.PrintPicture(std::move(picture.image), picture.box);
    }
}
