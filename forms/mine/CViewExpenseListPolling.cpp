// The pane's timers: timer 1 follows the service's checks of the form's
// invoices, timer 3 puts the status bar back after an edit's message.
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

}  // namespace

void CViewExpenseList::OnTimer(int id) {
    if (id == kPollTimer) OnPollTick();
    if (id == kStatusTimer) PutStatusBarBack();
}

// One tick is enough: the message it replaces does not come back by itself.
void CViewExpenseList::PutStatusBarBack() {
    m_pTimers->KillTimer(kStatusTimer);
    if (auto* frame = qobject_cast<CMainFrame*>(AppMainWindow()))
        frame->SetStatusText(QStringLiteral("就绪"), QColor(0, 0, 0));
}

// A failed call leaves both lists as they were, so the rows stay and the
// next tick tries again. The poll ends once no invoice is being checked and
// the number of records held steady.
void CViewExpenseList::OnPollTick() {
    const qsizetype heldBefore = m_vecAllInvoices.size();
    QList<InvoiceInfo> fresh;
    QString message;
    g_ServiceClient.GetReim(m_bill.bid, m_nExamineFilter, fresh, m_vecAllInvoices, message, m_mapSort);
    const bool stillChecking = ReconcileRows(fresh);
    const bool done = !stillChecking && m_vecAllInvoices.size() == heldBefore;
    m_bill.invoices = fresh;
    ShowFormInFormPane();
    RefreshTreeCopy(fresh);
    MarkIncompleteRows();
    if (done) m_pTimers->KillTimer(kPollTimer);
}

// Rewrites only the rows whose invoice changed, appends and deletes at the
// end, and never clears the list, so that the selection and the scroll
// position survive a tick. True while an invoice is still being checked.
bool CViewExpenseList::ReconcileRows(const QList<InvoiceInfo>& fresh) {
    const QList<InvoiceInfo>& shown = m_bill.invoices;
    bool checking = false;
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        if (fresh[i].examineState == kBeingChecked) checking = true;
        if (i >= shown.size() || i >= m_listInvoice.GetItemCount())
            AddRow(fresh[i], true, 0);
        else if (!SameRow(shown[i], fresh[i]))
            AddRow(fresh[i], false, int(i));
    }
    while (m_listInvoice.GetItemCount() > fresh.size()) m_listInvoice.DeleteItem(int(fresh.size()));
    return checking;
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
