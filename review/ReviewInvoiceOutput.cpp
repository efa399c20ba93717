/*
 * Hands the shown invoice to a save helper or a print helper built for that one call, and keeps no
 * state between calls. Attachments are looked up at the service for printing only while a form is
 * under review.
 */
#include "ReviewInvoiceOutput.h"

#include <CInvoiceExporter.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <InvoicePrintRun.h>
#include <InvoiceSaveAs.h>

namespace {

// The invoices of a form: their attachments are the form's.
constexpr int kFormSource = 2;

}  // namespace

void ReviewInvoiceOutput::SaveAs(QWidget* dialog, const InvoiceInfo& invoice) {
    InvoiceSaveAs(dialog, InvoiceSaveAs::Side::Entry, invoice, kFormSource).OnBnClickedSaveAs();
}

void ReviewInvoiceOutput::Print(QWidget* dialog, const InvoiceInfo& invoice, int showMode, CRawImage*& printImage) {
    InvoicePrintRun::AnnexLookup annexes;
    // In other show modes the lookup stays default-constructed. The ids are captured by copy, so
    // it does not depend on the invoice's lifetime.
    if (showMode == kReviewShowMode)
        annexes = [ids = invoice.annexid](QStringList& remoteNames, QString& message) {
            QStringList fileNames;
            return g_ServiceClient.SelReimAnnex(ids, remoteNames, fileNames, message, 0);
        };
    const auto draw = [](const QString& path, const InvoiceInfo& shown) {
        CInvoiceExporter::SaveDrawnInvoice(path, shown);
    };
    InvoicePrintRun(dialog, printImage, draw, std::move(annexes)).Print(invoice);
}
