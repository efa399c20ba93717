/*
 * Gathers ids into a batch, sends it when it is full or the last id is in, and moves the progress
 * dialog on after each id. Cancel and the stop token are looked at before each id, so a batch
 * being sent is finished first.
 */
#include "ReverifyWorkerProc.h"

#include "CViewBillManage.h"

#include <CServiceClient.h>
#include <Globals.h>
#include <PostedMessage.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

constexpr qsizetype kBatchSize = 100;
constexpr auto kPauseAfterFullBatch = std::chrono::milliseconds(500);

// A pause that the view's end cuts short.
void Pause(std::stop_token stop, std::chrono::milliseconds pause) {
    std::mutex mutex;
    std::condition_variable_any wakeUp;
    std::unique_lock lock(mutex);
    // The predicate stays false, so a stray wake-up cannot end the wait; only the time or a stop
    // request does.
    wakeUp.wait_for(lock, stop, pause, [] { return false; });
}

}  // namespace

int ReverifyWorkerProc(std::stop_token stop, CBrantwellSysDoc* /*threadData*/, ImageBatch batch, QList<int> invoiceIds) {
    auto* view = qobject_cast<CViewBillManage*>(batch.targetView.data());
    if (view == nullptr) return 0;
    CDlgProgress& progress = view->m_dlgProgress;
    const int total = int(invoiceIds.size());
    progress.Start(true);
    progress.SetRange(0, total);
    progress.SetTitleText(QStringLiteral("发票重审:"));
    PostAppMessage(view, CViewBillManage::WM_RECHECK_PROGRESS);

    QString firstFailure;
    bool failed = false;
    QList<int> batchIds;
    const auto send = [&] {
        QString message;
        // The service call stands before the test of the flag, so batches after a failure are
        // still sent and only the first message is kept.
        if (g_ServiceClient.VerInvoicesMgt(batchIds, g_CurrentUser.orgId, message) != 0 && !failed) {
            failed = true;
            firstFailure = message;
        }
        batchIds.clear();
    };
    int processed = 0;
    for (const int id : std::as_const(invoiceIds)) {
        if (!progress.IsRunning() || stop.stop_requested()) return 0;
        batchIds.append(id);
        ++processed;
        // 250 ids go out as 100, 100 and 50; with exactly 200 the second batch takes this branch
        // alone and is not sent twice.
        if (batchIds.size() == kBatchSize) {
            send();
            Pause(stop, kPauseAfterFullBatch);
        } else if (processed == total) {
            send();
        }
        progress.SetPos(processed);
        progress.SetDetailText(QString::asprintf("已处理 %d 张,共有 %d 张", processed, total));
    }
    if (stop.stop_requested()) return 0;
    PostCall(view, [view, failed, firstFailure] { view->OnReverifyDone(failed, firstFailure); });
    return 0;
}
