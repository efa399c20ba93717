// Pushing the form shown to the organisation's receiver on a worker behind
// the waiting dialog; a large form is pushed asynchronously and its progress
// asked for every three seconds.
#include "CViewExpenseShowTable.h"
#include "CViewExpenseTree.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CDlgExpenseWorkArea.h>
#include <CServiceClient.h>
#include <CSplitterWndEx.h>
#include <Globals.h>

#include <chrono>
#include <thread>

void CViewExpenseShowTable::OnBnClickedPush() {
    auto push = std::make_shared<PushRecord>();
    push->waiting = &m_dlgWaiting;
    push->bid = m_bill.bid;
    push->invoiceCount = int(m_bill.invoices.size());
    m_pushWorker.Join();  // a push the user left ends at its next poll
    m_dlgWaiting.SetWaiting(1);
    m_dlgWaiting.SetBusy(1);
    m_pushWorker.thread = std::thread([push] { PushWorkerProc(push); });
    if (m_dlgWaiting.exec() != IDOK) return;
    if (push->nPushResult != 0) return void(AppMessageBox(this, push->strPushMsg, MB_OK | MB_ICONERROR));
    if (CViewExpenseTree* tree = CViewExpenseTree::OfArea(this); tree != nullptr && !tree->RefreshAfterFormCommand(m_bill.bid)) return;
    AppMessageBox(this, QStringLiteral("推送成功"), MB_OK | MB_ICONINFORMATION);
}

// Once the user stopped waiting, the worker asks no more after its current
// call; its outcome stays in its own record.
int CViewExpenseShowTable::PushWorkerProc(const std::shared_ptr<PushRecord>& push) {
    CDlgWaitingImg& waiting = *push->waiting;
    if (!waiting.IsWaiting()) {
        waiting.SetBusy(0);
        return 0;
    }
    const int isAsync = push->invoiceCount > g_PushDataAsynchronousCount ? 1 : 0;
    QString message;
    int result = g_ServiceClient.PushDate(push->bid, isAsync, push->strPushDate, message);
    while (isAsync == 1 && result == 0 && waiting.IsWaiting()) {
        bool done = false;
        result = g_ServiceClient.ReimbillPushProcess(push->strPushDate, done, message);
        if (result != 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPushPollMs));
        if (done) break;
    }
    push->strPushDate.clear();
    push->nPushResult = result == 0 ? 0 : 1;
    push->strPushMsg = result == 0 ? QString() : message;
    waiting.SetBusy(0);
    return 0;
}
