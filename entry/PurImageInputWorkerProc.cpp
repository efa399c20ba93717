#include "PurImageInputWorkerProc.h"

#include "CViewBillInputPurchase.h"

#include <PostedMessage.h>
#include <PrepareInvoiceFile.h>

namespace {

constexpr auto kPauseBeforeCopy = std::chrono::milliseconds(1);  // two copies never get the same time

}  // namespace

bool PrepareChosenFiles(const std::stop_token& stop, const QStringList& chosenFiles, CDlgProgress& progress,
                        ImageBatch& batch) {
    const int n = int(chosenFiles.size());
    int p = 0;
    for (const QString& file : chosenFiles) {
        if (stop.stop_requested()) return false;
        const PreparedInvoiceFile prepared = PrepareInvoiceFile(file, kPauseBeforeCopy);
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
    CDlgProgress& progress = view->m_dlgProgress;
    progress.SetRange(0, int(chosenFiles.size()));
    progress.SetTitleText(QStringLiteral("发票图片导入:"));
    PostAppMessage(view, CViewBillInputPurchase::WM_SHOW_PROGRESS);
    if (!PrepareChosenFiles(stop, chosenFiles, progress, batch)) return 0;
    PostCall(view, [view, batch] { view->UploadPreparedImages(batch); });
    return 0;
}
