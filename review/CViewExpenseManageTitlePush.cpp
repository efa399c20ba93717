// Pushing the form from the title strip's "推送" link.
#include "CViewExpenseManageTitle.h"

#include "CViewExpenseManageTree.h"
#include "PushBillJob.h"
#include "ReviewPanes.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>

// Esc in the waiting dialog abandons the wait: nothing is shown and the tree
// stays as it is, while the push itself runs to its end.
void CViewExpenseManageTitle::OnPush() {
    m_dlgWaiting.SetWaiting(1);
    m_dlgWaiting.SetBusy(1);
    // A push abandoned earlier must not end this wait when it ends.
    if (m_pPushJob != nullptr) m_pPushJob->Detach();
    const bool asynchronous = m_bill.invoices.size() > g_PushDataAsynchronousCount;
    m_pPushJob = std::make_shared<PushBillJob>(&m_dlgWaiting, m_bill.bid, asynchronous);
    PushBillJob::Start(m_pPushJob);
    if (m_dlgWaiting.exec() != IDOK) return;
    m_nPushResult = m_pPushJob->Result();
    m_strPushError = m_pPushJob->Error();
    if (m_nPushResult != 0) {
        AppMessageBox(this, m_strPushError, MB_OK | MB_ICONERROR);
        return;
    }
    CViewExpenseManageTree* tree = ReviewPanes(this).Tree();
    if (tree != nullptr && !tree->RefreshChangedForm(m_bill.bid)) return;
    AppMessageBox(this, QStringLiteral("推送成功"), MB_OK | MB_ICONINFORMATION);
}
