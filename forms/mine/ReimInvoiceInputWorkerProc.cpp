/*
 * Sends one batch to the service, choosing by collection type between uploading files and sending
 * typed key fields. The pane's m_nInputWorkers is shared with the other input workers and decides
 * which of them starts the poll timer.
 */
#include "ReimInvoiceInputWorkerProc.h"

#include "CViewExpenseList.h"

#include <CServiceClient.h>
#include <Globals.h>
#include <ScanUploadRun.h>

#include <QFile>

namespace {

void UploadFiles(const std::stop_token& stop, const ImageBatch& batch, int bid) {
    for (qsizetype i = 0; i < batch.filePaths.size() && !stop.stop_requested(); ++i) {
        QString message;
        // value(i) gives an empty name when the batch has fewer original names than files, where
        // an index would run past the list.
        if (g_ServiceClient.InputInvoiceReimb(batch.filePaths[i], batch.origFileNames.value(i), g_CurrentUser.uid,
                                              batch.collectionType, bid, QString(), message) == 0)
            QFile::remove(batch.filePaths[i]);
    }
}

// The answers are not looked at: the poll shows how each check went.
void VerifyKeyFields(const std::stop_token& stop, const ImageBatch& batch, int bid) {
    constexpr int kNewInvoice = 0;
    for (const InvoiceKeyFields& record : batch.typedInvoices) {
        if (stop.stop_requested()) return;
        QString message;
        g_ServiceClient.VerInvoiceReimb(g_CurrentUser.uid, kNewInvoice, record.invoiceCode, record.invoiceNumber,
                                        record.billingDate, record.totalAmount, record.checkCode,
                                        batch.collectionType, batch.invoiceType, QString(), QString(), bid, message);
    }
}

}  // namespace

int ReimInvoiceInputWorkerProc(std::stop_token stop, ImageBatch batch, int bid) {
    auto* pane = qobject_cast<CViewExpenseList*>(batch.targetView.data());
    if (pane == nullptr) return 0;
    switch (batch.collectionType) {
    case 1:
    case 5: UploadFiles(stop, batch, bid); break;
    case 2:
    case 4: VerifyKeyFields(stop, batch, bid); break;
    default: break;
    }
    // Reached for every collection type and after a stop too, so the count goes down even when
    // nothing was sent. A result above 1 leaves the timer to the workers still running.
    if (LeaveRunningCount(pane->m_nInputWorkers) <= 1)
        pane->StartPollTimer(CViewExpenseList::kPollTimer, CViewExpenseList::kPollMs);
    return 0;
}
