/*
 * Prepares the chosen pictures off the window's thread and leaves the upload to the pane.
 */
#include "ReimPictureInputWorkerProc.h"

#include "CViewExpenseList.h"

#include <PostedMessage.h>
#include <PrepareInvoiceFile.h>
#include <PurImageInputWorkerProc.h>

int ReimPictureInputWorkerProc(std::stop_token stop, CBrantwellSysDoc* /*threadData*/, ImageBatch batch,
                               QStringList chosenFiles) {
    auto* pane = qobject_cast<CViewExpenseList*>(batch.targetView.data());
    if (pane == nullptr) return 0;
    ShowImportProgress(pane->m_dlgProgress, pane, CViewExpenseList::WM_SHOW_PROGRESS_DIALOG, int(chosenFiles.size()));
    if (!PrepareChosenFiles(stop, chosenFiles, pane->m_dlgProgress, batch, CopyPauseByKind)) return 0;
    // The batch is captured by value because the worker's own copy ends with this function,
    // possibly before the posted call runs.
    PostCall(pane, [pane, batch] { pane->UploadPreparedPictures(batch); });
    return 0;
}
