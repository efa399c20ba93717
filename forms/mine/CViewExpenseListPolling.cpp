// The pane's timers: timer 1 follows the service's checks of the form's
// invoices, timer 2 then asks the service to bind attachments to them, and
// timer 3 puts the status bar back after an edit's message.
#include "CViewExpenseList.h"
#include "CViewExpenseTree.h"

#include <AppMainWindow.h>
#include <CMainFrame.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <WindowTimers.h>

#include <QColor>

namespace {

constexpr int kBeingChecked = 4;

bool SameRow(const InvoiceInfo& shown, const InvoiceInfo& fresh) {
    return shown.id == fresh.id && shown.examineState == fresh.examineState;
}

bool AnyBeingChecked(const QList<InvoiceInfo>& invoices) {
    return std::any_of(invoices.cbegin(), invoices.cend(),
                       [](const InvoiceInfo& invoice) { return invoice.examineState == kBeingChecked; });
}

}  // namespace

// While a sort runs the lists belong to it: a tick then waits for the next.
void CViewExpenseList::OnTimer(int id) {
    if (id == kStatusTimer) return PutStatusBarBack();
    if (m_bSortRunning) return;
    if (id == kPollTimer) OnPollTick();
    if (id == kAutobindTimer) OnAutobindTick();
}

// One tick is enough: the message it replaces does not come back by itself.
void CViewExpenseList::PutStatusBarBack() {
    m_pTimers->KillTimer(kStatusTimer);
    if (auto* frame = qobject_cast<CMainFrame*>(AppMainWindow()))
        frame->SetStatusText(QStringLiteral("就绪"), QColor(0, 0, 0));
}

// A failed call leaves both lists as they were, so the rows stay and the
// next tick tries again. The poll ends once no invoice is being checked and
// the number of records held steady; the binding of attachments follows.
void CViewExpenseList::OnPollTick() {
    m_pTimers->KillTimer(kAutobindTimer);
    const qsizetype heldBefore = m_vecAllInvoices.size();
    QList<InvoiceInfo> fresh;
    QString message;
    g_ServiceClient.GetReim(m_bill.bid, m_nExamineFilter, fresh, m_vecAllInvoices, message, m_mapSort);
    const bool done = !ReconcileRows(fresh) && m_vecAllInvoices.size() == heldBefore;
    m_bill.invoices = fresh;
    ShowFormInFormPane();
    RefreshTreeCopy(fresh);
    MarkIncompleteRows();
    if (!done) return;
    m_pTimers->KillTimer(kPollTimer);
    m_pTimers->SetTimer(kAutobindTimer, kAutobindFirstMs);
}

// The service answers 0 for as long as it still bound attachments, so the
// binding is asked for again at once until it has nothing left to bind.
void CViewExpenseList::OnAutobindTick() {
    QString message;
    g_ServiceClient.GetReim(m_bill.bid, m_nExamineFilter, m_bill.invoices, m_vecAllInvoices, message, m_mapSort);
    RewriteRows(m_bill.invoices);
    ShowFormInFormPane();
    if (!AnyBeingChecked(m_bill.invoices)) {
        if (g_ServiceClient.AutobindReim(m_bill.bid, message) == 0) {
            m_pTimers->SetTimer(kAutobindTimer, kAutobindMs);
        } else {
            m_pTimers->KillTimer(kAutobindTimer);
            RefreshTreeCopy(m_bill.invoices);
        }
    }
    MarkIncompleteRows();
}

// Rewrites only the rows whose invoice changed, appends and deletes at the
// end, and never clears the list, so that the selection and the scroll
// position survive a tick. True while an invoice is still being checked.
bool CViewExpenseList::ReconcileRows(const QList<InvoiceInfo>& fresh) {
    const QList<InvoiceInfo>& shown = m_bill.invoices;
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        if (i >= shown.size() || i >= m_listInvoice.GetItemCount())
            AddRow(fresh[i], true, 0);
        else if (!SameRow(shown[i], fresh[i]))
            AddRow(fresh[i], false, int(i));
    }
    DeleteRowsBeyond(fresh.size());
    return AnyBeingChecked(fresh);
}

// The binding may have changed any row's paper clip: every row is written.
void CViewExpenseList::RewriteRows(const QList<InvoiceInfo>& fresh) {
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        const bool beyond = i >= m_listInvoice.GetItemCount();
        AddRow(fresh[i], beyond, beyond ? 0 : int(i));
    }
    DeleteRowsBeyond(fresh.size());
}

void CViewExpenseList::DeleteRowsBeyond(qsizetype rows) {
    while (m_listInvoice.GetItemCount() > rows) m_listInvoice.DeleteItem(int(rows));
}

// The tree keeps the form's whole list, whatever the filter shows here.
void CViewExpenseList::RefreshTreeCopy(const QList<InvoiceInfo>& shown) {
    CViewExpenseTree* tree = CViewExpenseTree::OfArea(this);
    if (tree == nullptr) return;
    if (m_nExamineFilter == 0) return tree->ReplaceCachedInvoices(m_bill.bid, shown);
    QList<InvoiceInfo> unfiltered;
    QList<InvoiceInfo> all = m_vecAllInvoices;
    QString message;
    g_ServiceClient.GetReim(m_bill.bid, 0, unfiltered, all, message, m_mapSort);
    tree->ReplaceCachedInvoices(m_bill.bid, unfiltered);
}
