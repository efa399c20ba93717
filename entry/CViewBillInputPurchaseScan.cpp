// Scanner capture: the button "扫描仪录入" checks for a supported scanner and
// starts the scan worker, which uploads the pages while the list follows.
#include "CViewBillInputPurchase.h"

#include "PurScanWorkerProc.h"

#include <CBrantwellSysDoc.h>
#include <ScannerConnection.h>

void CViewBillInputPurchase::OnBnClickedScanner() {
    m_nInputKind = 1;
    StartScan();
}

void CViewBillInputPurchase::StartScan() {
    CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    if (document == nullptr) return;
    QString model;
    if (!FindScannerOrEndSession(this, m_bScanStarted, model) || m_bScanning == 1) return;
    // The last run has ended; its thread is only returning.
    if (m_scanWorker.joinable()) m_scanWorker.join();
    ClearFiltersAndReload();

    ImageBatch& batch = document->m_batchCapture;
    batch.targetView = this;
    batch.scannerModel = model;
    batch.orgId = DefaultCaptureOrgId();
    // Marked running before the worker starts, so that a worker that ends at
    // once cannot be overtaken by its own start.
    ++m_nRunningInputs;
    m_bScanning = 1;
    m_scanWorker = std::jthread(PurScanWorkerProc, document, batch);
}
