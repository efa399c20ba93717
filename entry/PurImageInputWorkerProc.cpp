/*
 * Prepares the chosen picture files on a worker thread and passes the result to the purchase view.
 * The worker sets up the progress dialog first and then fills its own batch file by file. Only a
 * complete batch is posted to the view for uploading; a stop request ends the run without that
 * post.
 */
#include "PurImageInputWorkerProc.h"

#include "CViewBillInputPurchase.h"

#include <PostedMessage.h>
#include <PrepareInvoiceFile.h>

namespace {

// Two copies never get the same time.
std::chrono::milliseconds PauseBeforeCopy(const QString& /*file*/) { return std::chrono::milliseconds(1); }

}  // namespace

void ShowImportProgress(CDlgProgress& progress, QObject* window, unsigned showMessage, int fileCount) {
    progress.SetRange(0, fileCount);
    progress.SetTitleText(QStringLiteral("发票图片导入:"));
    PostAppMessage(window, showMessage);
}

// Paths and names grow in step, so one index fits both lists. A stop noticed after one of three
// files returns false with one entry in each.
bool PrepareChosenFiles(const std::stop_token& stop, const QStringList& chosenFiles, CDlgProgress& progress,
                        ImageBatch& batch, CopyPauseOf pauseOf) {
    const int n = int(chosenFiles.size());
    int p = 0;
    for (const QString& file : chosenFiles) {
        if (stop.stop_requested()) return false;
        const PreparedInvoiceFile prepared = PrepareInvoiceFile(file, pauseOf(file));
        batch.filePaths.append(prepared.path);
        batch.origFileNames.append(prepared.reportName);
        ++p;
        progress.SetPos(p);
        progress.SetDetailText(QString::asprintf("已处理 %d 张,共有 %d 张", p, n));
    }
    return true;
}

int PurImageInputWorkerProc(std::stop_token stop, CBrantwellSysDoc* /*threadData*/, ImageBatch batch,
                            QStringList chosenFiles) {
    auto* view = qobject_cast<CViewBillInputPurchase*>(batch.targetView.data());
    if (view == nullptr) return 0;
    ShowImportProgress(view->m_dlgProgress, view, CViewBillInputPurchase::WM_SHOW_PROGRESS, int(chosenFiles.size()));
    if (!PrepareChosenFiles(stop, chosenFiles, view->m_dlgProgress, batch, PauseBeforeCopy)) return 0;
    // The lambda holds its own copy of the batch because it may run after this function has
    // returned.
    PostCall(view, [view, batch] { view->UploadPreparedImages(batch); });
    return 0;
}
