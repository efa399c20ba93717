// Verifying the selected invoices again: the command, the worker's end and
// the refresh that follows.
#include "CViewBillManage.h"
#include "ReverifyWorkerProc.h"

#include <AppMessageBox.h>
#include <CBrantwellSysDoc.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr int kReverifyRefreshMs = 3000;

// Invoice types the service can verify, and the states of invoices it is
// done with (2 and 3), which are not sent again.
bool IsToBeVerified(const InvoiceInfo& invoice) {
    static constexpr int kVerifiableTypes[] = {1, 2, 3, 4, 8, 9, 10, 11, 14, 15};
    return std::find(std::begin(kVerifiableTypes), std::end(kVerifiableTypes), invoice.invoiceType) !=
               std::end(kVerifiableTypes) &&
           invoice.veragainState != 2 && invoice.veragainState != 3;
}

}  // namespace

// The worker gets the qualifying ids as they are now, so that it never reads
// the selection, which the user-interface thread may change meanwhile.
void CViewBillManage::OnBnClickedReverify() {
    if (m_vecSelected.isEmpty()) {
        AppMessageBox(this, QString::fromUtf8("请选择重审数据!"), MB_ICONERROR);
        return;
    }
    CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    if (document == nullptr) return;
    QList<int> ids;
    for (const InvoiceInfo& invoice : m_vecSelected.Invoices())
        if (IsToBeVerified(invoice)) ids.append(invoice.id);
    if (m_reverifyWorker.joinable()) m_reverifyWorker.join();
    document->m_batchCapture.targetView = this;
    m_reverifyWorker = std::jthread(ReverifyWorkerProc, document, document->m_batchCapture, std::move(ids));
}

// A batch the service refused or never answered is told first; the run
// itself went on. The list is filled again from the page read, so that its
// rows and checks match the page list and the emptied selection.
void CViewBillManage::OnReverifyDone(bool batchFailed, const QString& firstFailure) {
    if (batchFailed) AppMessageBox(this, firstFailure, MB_ICONERROR);
    if (!RequeryPage(QString::number(m_nCurPage))) return;
    m_vecSelected.Clear();
    RefreshList();
    m_timers.SetTimer(kTimerReverifyRefresh, kReverifyRefreshMs);
}
