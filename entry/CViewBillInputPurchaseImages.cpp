// Image-file capture: the chosen pictures and documents are prepared on a
// worker while the progress dialog follows, then uploaded as one batch.
#include "CViewBillInputPurchase.h"

#include "PurImageInputWorkerProc.h"

#include <AppFileDialog.h>
#include <CBrantwellSysDoc.h>
#include <PrepareInvoiceFile.h>

namespace {

constexpr int kCollectionTypeImageFiles = 5;
constexpr int kPollAfterImagesMs = 2000;

}  // namespace

void CViewBillInputPurchase::OnBnClickedImageInput() {
    m_nInputKind = 4;
    StartImageInput();
}

// The files are chosen here, before the worker starts, so that the worker
// never waits for the user-interface thread.
void CViewBillInputPurchase::StartImageInput() {
    CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    if (document == nullptr) return;
    ImageBatch& images = document->m_batchImages;
    images.targetView = this;
    images.orgId = DefaultCaptureOrgId();
    QStringList files = AppOpenFilesDialog(InvoiceFileNameFilters());
    files.removeAll(QString());
    if (!files.isEmpty()) {
        m_dlgProgress.Start(false);
        StartCaptureWorker([document, images, files](std::stop_token stop) {
            PurImageInputWorkerProc(stop, document, images, files);
        });
    }
    ClearFiltersAndReload();
}

void CViewBillInputPurchase::UploadPreparedImages(const ImageBatch& prepared) {
    CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    if (document == nullptr) return;
    ImageBatch& batch = document->m_batchCapture;
    batch.targetView = this;
    batch.collectionType = kCollectionTypeImageFiles;
    batch.filePaths = prepared.filePaths;
    batch.origFileNames = prepared.origFileNames;
    batch.orgId = prepared.orgId;
    StartInputWorker(batch);
    batch.filePaths.clear();
    batch.origFileNames.clear();
    StartPollTimer(kTimerPoll, kPollAfterImagesMs);
}
