#include "ReimPictureInputWorkerProc.h"

#include "CViewExpenseList.h"

#include <PostedMessage.h>
#include <PrepareInvoiceFile.h>
#include <PurImageInputWorkerProc.h>

int ReimPictureInputWorkerProc(std::stop_token stop, CBrantwellSysDoc* /*threadData*/, ImageBatch batch,
                               QStringList chosenFiles) {
    auto* pane = qobject_cast<CViewExpenseList*>(batch.targetView.data());
    if (pane == nullptr) return 0;
    CDlgProgress& progress = pane->m_dlgProgress;
    progress.SetRange(0, int(chosenFiles.size()));
    progress.SetTitleText(QStringLiteral("发票图片导入:"));
    PostAppMessage(pane, CViewExpenseList::WM_SHOW_PROGRESS_DIALOG);
    if (!PrepareChosenFiles(stop, chosenFiles, progress, batch, CopyPauseByKind)) return 0;
    PostCall(pane, [pane, batch] { pane->UploadPreparedPictures(batch); });
    return 0;
}
