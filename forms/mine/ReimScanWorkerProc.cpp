/*
 * Hands the list pane's state and two callbacks to RunScanUploads, which does the scanning. The
 * session flag, the worker count and the running flag are the pane's own members, so the pane must
 * outlive the run.
 */
#include "ReimScanWorkerProc.h"

#include "CViewExpenseList.h"

#include <CServiceClient.h>
#include <Globals.h>
#include <ScanUploadRun.h>

#include <QFileInfo>

int ReimScanWorkerProc(std::stop_token stop, CBrantwellSysDoc* /*threadData*/, ImageBatch batch, int bid) {
    constexpr int kCollectionTypeScanner = 1;
    auto* pane = qobject_cast<CViewExpenseList*>(batch.targetView.data());
    if (pane == nullptr) return 0;
    RunScanUploads(stop, batch.scannerModel,
                   {pane->m_bScanSessionOpen, pane->m_nInputWorkers, pane->m_bScanRunning,
                    [pane] { pane->StartPollTimer(CViewExpenseList::kPollTimer, CViewExpenseList::kPollMs); },
                    [bid](const QString& path, const QString& inputTime) {
                        QString message;
                        // Success means the answer 0; the text in message is dropped.
                        return g_ServiceClient.InputInvoiceReimb(path, QFileInfo(path).fileName(), g_CurrentUser.uid,
                                                                 kCollectionTypeScanner, bid, inputTime, message) == 0;
                    }});
    return 0;
}
