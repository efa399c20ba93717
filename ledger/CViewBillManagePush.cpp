// Pushing the selected invoices to the organisation's push address: the
// service does the work; timer 3 follows it in the progress dialog.
#include "CViewBillManage.h"

#include <AppMessageBox.h>
#include <PostedMessage.h>
#include <StartOnPool.h>

#include <QString>

namespace {

constexpr int kPushProgressMs = 3000;
constexpr int kAsynchronous = 1;

}  // namespace

// The selection stays as it is.
void CViewBillManage::OnBnClickedPush() {
    if (m_vecSelected.isEmpty()) {
        AppMessageBox(this, QString::fromUtf8("请选择需推送的数据!"), MB_ICONERROR);
        return;
    }
    QList<int> ids;
    for (const InvoiceInfo& invoice : m_vecSelected.Invoices()) ids.append(invoice.id);
    QString message;
    if (g_ServiceClient.InvoicePushData(ids, kAsynchronous, message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    m_timers.SetTimer(kTimerPushProgress, kPushProgressMs);
    m_dlgProgress.SetRange(0, int(ids.size()));
    m_dlgProgress.SetTitleText(QString::fromUtf8("发票推送:"));
    m_dlgProgress.SetDetailText(QString());
    PostAppMessage(this, WM_RECHECK_PROGRESS);
}

void CViewBillManage::OnPushProgressTick() {
    if (m_bPushPollOut) return;
    m_bPushPollOut = true;
    StartOnPool(m_tickPool, [this] {
        PushProgress progress;
        progress.code = g_ServiceClient.PushDataProcess(progress.pending, progress.done, progress.message);
        PostCall(this, [this, progress] {
            m_bPushPollOut = false;
            OnPushProgress(progress);
        });
    });
}

// A pending count of 0 ends the push even when fewer invoices were done than
// were sent.
void CViewBillManage::OnPushProgress(const PushProgress& progress) {
    if (progress.code != 0) {
        m_timers.KillTimer(kTimerPushProgress);
        AppMessageBox(this, progress.message, MB_ICONERROR);
        m_dlgProgress.Finish();
        return;
    }
    const int done = int(progress.done.size());
    m_dlgProgress.SetPos(done);
    m_dlgProgress.SetDetailText(QString::asprintf("已处理 %d 张,共有 %d 张", done, done + progress.pending));
    if (progress.pending > 0) return;
    m_timers.KillTimer(kTimerPushProgress);
    m_dlgProgress.Finish();
    QueryPageInBackground(m_bPushRefreshOut);
}
