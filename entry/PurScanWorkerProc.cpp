/*
 * Connects a scan run to the purchase view by packing the view's marks, its polling start and an
 * upload call into the target that RunScanUploads works with.
 */
#include "PurScanWorkerProc.h"

#include "CViewBillInputPurchase.h"
#include "ScanUploadRun.h"

#include <CServiceClient.h>
#include <Globals.h>

#include <QFileInfo>

int PurScanWorkerProc(std::stop_token stop, CBrantwellSysDoc* /*threadData*/, ImageBatch batch) {
    constexpr int kCollectionTypeScanner = 1;
    auto* view = qobject_cast<CViewBillInputPurchase*>(batch.targetView.data());
    if (view == nullptr) return 0;
    const int orgId = batch.orgId;
    // The braces fill ScanUploadTarget by position, so their order must follow its fields. The
    // first three are references into the view, which therefore has to outlive the run.
    RunScanUploads(stop, batch.scannerModel,
                   {view->m_bScanStarted, view->m_nRunningInputs, view->m_bScanning,
                    [view] { view->StartPollTimer(CViewBillInputPurchase::kTimerPoll, view->m_nPollPeriod); },
                    [orgId](const QString& path, const QString& inputTime) {
                        QString message;
                        return g_ServiceClient.InputInvoicePur(path, QFileInfo(path).fileName(), g_CurrentUser.uid,
                                                               kCollectionTypeScanner, inputTime, orgId, message) == 0;
                    }});
    return 0;
}
