/*
 * Sends one batch to the service in the way its collection type asks: as files, key-field records
 * or spreadsheet rows. Each route checks the stop token between items, so a request under way is
 * finished first. Spreadsheet workers pool their results in the view under m_mutexExcel, and the
 * last of them takes the results out. Whatever the collection type, EndInput then takes the worker
 * out of the running count.
 */
#include "PurInvoiceInputWorkerProc.h"

#include "CViewBillInputPurchase.h"
#include "ScanUploadRun.h"

#include <CServiceClient.h>
#include <Globals.h>
#include <PostedMessage.h>

#include <QFile>

#include <mutex>

namespace {

constexpr int kSpreadsheetInvoiceType = 1;
constexpr int kPollAfterInputsMs = 2000;

void UploadFiles(const std::stop_token& stop, const ImageBatch& batch) {
    for (qsizetype i = 0; i < batch.filePaths.size() && !stop.stop_requested(); ++i) {
        QString message;
        // Only result 0 removes the file; after any other result it stays on disk.
        if (g_ServiceClient.InputInvoicePur(batch.filePaths[i], batch.origFileNames.value(i), g_CurrentUser.uid,
                                            batch.collectionType, QString(), batch.orgId, message) == 0)
            QFile::remove(batch.filePaths[i]);
    }
}

void VerifyKeyFields(const std::stop_token& stop, const ImageBatch& batch) {
    for (const InvoiceKeyFields& record : batch.typedInvoices) {
        if (stop.stop_requested()) return;
        QString message;
        g_ServiceClient.VerInvoicePur(g_CurrentUser.uid, 0, batch.invoiceType, batch.collectionType, record,
                                      batch.orgId, message);
    }
}

void VerifySpreadsheetRows(const std::stop_token& stop, CViewBillInputPurchase& view, const ImageBatch& batch) {
    // Each row is a copy, so that errorMsg can take the call's message and travel with a failed
    // row.
    for (InvoiceKeyFields row : batch.typedInvoices) {
        if (stop.stop_requested()) break;
        const int result = g_ServiceClient.VerInvoicePur(g_CurrentUser.uid, 0, kSpreadsheetInvoiceType,
                                                         batch.collectionType, row, batch.orgId, row.errorMsg);
        // Locked only after the service call, so workers do not hold each other up while they wait
        // for the service.
        const std::lock_guard lock(view.m_mutexExcel);
        if (result == 0)
            ++view.m_nExcelSuccess;
        else
            view.m_vecExcelFailed.append(row);
    }
    // Exactly one of several spreadsheet workers ending together finds
    // itself the last one and takes the results out.
    int success = 0;
    QList<InvoiceKeyFields> failed;
    bool last = false;
    {
        const std::lock_guard lock(view.m_mutexExcel);
        // Testing and lowering the pending count under one lock keeps the last worker unique: of
        // two, the first sees 2 and leaves 1, the second sees 1 and takes the results.
        last = view.m_nExcelPending == 1;
        if (last) {
            success = view.m_nExcelSuccess;
            failed = view.m_vecExcelFailed;
            view.m_vecExcelRows.clear();
            view.m_vecExcelFailed.clear();
            view.m_nExcelSuccess = 0;
        }
        if (view.m_nExcelPending > 0) --view.m_nExcelPending;
    }
    // A run in which no row failed posts no summary.
    if (last && !failed.isEmpty() && !stop.stop_requested())
        PostCall(&view, [&view, success, failed] { view.ShowExcelImportSummary(success, failed); });
}

void EndInput(CViewBillInputPurchase& view) {
    // LeaveRunningCount gives the count before the decrease, so 1 means that no other input worker
    // is left.
    if (LeaveRunningCount(view.m_nRunningInputs) <= 1) view.StartPollTimer(CViewBillInputPurchase::kTimerPoll, kPollAfterInputsMs);
}

}  // namespace

int PurInvoiceInputWorkerProc(std::stop_token stop, CBrantwellSysDoc* /*threadData*/, ImageBatch batch) {
    auto* view = qobject_cast<CViewBillInputPurchase*>(batch.targetView.data());
    if (view == nullptr) return 0;
    switch (batch.collectionType) {
    case 1:
    case 5: UploadFiles(stop, batch); break;
    case 2:
    case 4: VerifyKeyFields(stop, batch); break;
    case 3: VerifySpreadsheetRows(stop, *view, batch); break;
    default: break;
    }
    EndInput(*view);
    return 0;
}
