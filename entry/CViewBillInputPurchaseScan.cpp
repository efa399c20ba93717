// Scanner capture: the button "扫描仪录入" checks for a supported scanner and
// starts the scan worker, which uploads the pages while the list follows.
#include "CViewBillInputPurchase.h"

#include "PurScanWorkerProc.h"

#include <AppMessageBox.h>
#include <CBrantwellSysDoc.h>

void CViewBillInputPurchase::OnBnClickedScanner() {
    m_nInputKind = 1;
    StartScan();
}

void CViewBillInputPurchase::StartScan() {
    CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    if (document == nullptr) return;
    QString model;
    if (CBrantwellSysDoc::DetectScannerModel(model) == 0) {
        // A run still going on loses its connection here: its later scanner
        // calls fail and it ends.
        m_bScanStarted = 0;
        CBrantwellSysDoc::ScanEnd();
        AppMessageBox(this, QStringLiteral("扫描仪不在线，请正确连接扫描仪！"), MB_ICONERROR);
        return;
    }
    if (m_bScanning == 1) return;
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
