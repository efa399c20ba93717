// Polling of the page shown while its invoices are processed by the service,
// and following an asynchronous push.
#include "CViewBillInputPurchase.h"

#include <AppMessageBox.h>
#include <CServiceClient.h>

namespace {

constexpr int kPendingState = 4;
constexpr int kConfirmPeriodMs = 5000;
// The service answers an empty page with this code instead of 0.
constexpr int kEmptyPage = -90003;

bool RowDiffers(const InvoiceInfo& shown, const InvoiceInfo& fresh, CViewBillInputPurchase::PageMergeFields fields) {
    using Fields = CViewBillInputPurchase::PageMergeFields;
    if (shown.id != fresh.id || shown.examineState != fresh.examineState) return true;
    switch (fields) {
    case Fields::StateAndDescription: return shown.examineStateDesc != fresh.examineStateDesc;
    case Fields::State: return false;
    case Fields::StateAndPush: return shown.pushState != fresh.pushState;
    }
    return false;
}

}  // namespace

void CViewBillInputPurchase::StartPollTimer(int id, int milliseconds) {
    m_timers.SetTimer(id, milliseconds);
}

void CViewBillInputPurchase::KillPollTimer(int id) {
    m_timers.KillTimer(id);
}

void CViewBillInputPurchase::OnTimer(int nIDEvent) {
    switch (nIDEvent) {
    case kTimerPoll: OnPollTick(); break;
    case kTimerConfirm: OnConfirmTick(); break;
    case kTimerPushProgress: OnPushProgressTick(); break;
    default: break;
    }
}

// A page that could not be loaded leaves the list as it is and the timer
// ticking, so that polling goes on while invoices may still be pending.
void CViewBillInputPurchase::OnPollTick() {
    const PageMergeResult result = ReloadAndMergePage(PageMergeFields::StateAndDescription);
    if (result == PageMergeResult::Failed) return;
    UpdatePageLabel();
    AutoSizeColumns();
    if (result == PageMergeResult::NothingPending) {
        KillPollTimer(kTimerPoll);
        StartPollTimer(kTimerConfirm, kConfirmPeriodMs);
    }
}

void CViewBillInputPurchase::OnConfirmTick() {
    const PageMergeResult result = ReloadAndMergePage(PageMergeFields::State);
    if (result == PageMergeResult::Failed) return;
    UpdatePageLabel();
    if (result == PageMergeResult::NothingPending) {
        AutoSizeColumns();
        KillPollTimer(kTimerConfirm);
    }
}

void CViewBillInputPurchase::OnPushProgressTick() {
    int pending = 0;
    QList<int> done;
    QString message;
    const int code = g_ServiceClient.PushDataProcess(pending, done, message);
    if (code != 0) {
        KillPollTimer(kTimerPushProgress);
        AppMessageBox(this, message, MB_ICONERROR);
        m_dlgProgress.Finish();
    }
    const int doneCount = int(done.size());
    m_dlgProgress.SetPos(doneCount);
    m_dlgProgress.SetDetailText(QString::asprintf("已处理 %d 张,共有 %d 张", doneCount, doneCount + pending));
    if (code != 0 || pending >= 1) return;
    // A reload that failed keeps the timer, so that the pushed states still
    // reach the list.
    if (ReloadAndMergePage(PageMergeFields::StateAndPush) == PageMergeResult::Failed) return;
    UpdatePageLabel();
    AutoSizeColumns();
    KillPollTimer(kTimerPushProgress);
}

CViewBillInputPurchase::PageMergeResult CViewBillInputPurchase::ReloadAndMergePage(PageMergeFields fields) {
    QList<InvoiceInfo> fresh;
    if (!RequestShownPage(fresh)) return PageMergeResult::Failed;
    return MergePage(fresh, fields) ? PageMergeResult::NothingPending : PageMergeResult::Pending;
}

// Only a page the service answered replaces the counts; an empty page comes
// with a code of its own and is an answer too.
bool CViewBillInputPurchase::RequestShownPage(QList<InvoiceInfo>& fresh) {
    int total = m_nTotalCount;
    int totalPages = m_nTotalPages;
    QString message;
    const int code = CurrentListQuery().GetPage(m_nCurPage, m_nPageSize, fresh, total, totalPages, message);
    if (code == kEmptyPage)
        fresh.clear();
    else if (code != 0 || message != QStringLiteral("成功"))
        return false;
    m_nTotalCount = total;
    m_nTotalPages = totalPages;
    return true;
}

bool CViewBillInputPurchase::MergePage(const QList<InvoiceInfo>& fresh, PageMergeFields fields) {
    bool nothingPending = true;
    const int shown = int(m_vecInvoice.size());
    for (int i = 0; i < fresh.size(); ++i) {
        if (i < shown) {
            // A row that now shows another invoice loses the old one's tick;
            // the rewrite ticks it again when the new one is checked.
            if (m_vecInvoice[i].id != fresh[i].id) m_listInvoice.SetCheck(i, false);
            if (RowDiffers(m_vecInvoice[i], fresh[i], fields)) AddInvoiceRow(fresh[i], false, i);
            if (fresh[i].examineState == kPendingState) nothingPending = false;
        } else {
            AddInvoiceRow(fresh[i], true, 0);
            nothingPending = false;
        }
    }
    for (int row = shown; row > fresh.size(); --row) m_listInvoice.DeleteItem(row - 1);
    m_vecInvoice = fresh;
    RefreshCheckedCopies();
    return nothingPending;
}

// Checked invoices of the page take their fresh state, so that commands on
// the checked set see it.
void CViewBillInputPurchase::RefreshCheckedCopies() {
    for (InvoiceInfo& checked : m_vecChecked) {
        for (const InvoiceInfo& invoice : std::as_const(m_vecInvoice)) {
            if (invoice.id == checked.id) {
                checked = invoice;
                break;
            }
        }
    }
}
