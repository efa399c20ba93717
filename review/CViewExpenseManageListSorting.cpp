// Sorting the form by a header click. The worker sorts its own copies of the
// form and of its items, so that the list stays readable when the user ends
// the wait early; the sorted form is handed to the panes on this thread.
#include "CViewExpenseManageList.h"

#include "ReviewPanes.h"

#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <InvoiceListRow.h>
#include <PostedMessage.h>
#include <ViewClassRegistry.h>

#include <QCoreApplication>

namespace {

constexpr int kFormInReview = 2;

QList<InvoiceInfo> SortedWithAttachmentsBehind(QList<InvoiceInfo> invoices, const QMap<QString, int>& sortRules) {
    g_AppUtility.SortInvoices(invoices, sortRules);
    return CServiceClient::OrderInvoicesWithAnnexes(std::move(invoices));
}

}  // namespace

// A new column sorts descending first, the same column again flips; the
// paper clip and custom columns match no standard caption and sort by the
// empty key.
void CViewExpenseManageList::OnHeaderItemClick(const NMHEADER& header) {
    if (m_dlgWaiting.IsWaiting() != 0) return;
    const QString key = InvoiceListRow::StandardColumnKey(m_list.GetHeaderText(header.iItem).remove(QChar(' ')));
    InvoiceListRow::ToggleSortRule(m_sortRules, key);
    if (m_bill.invoices.isEmpty()) return;
    m_list.SetSortImage(header.iItem, m_sortRules.value(key) == 1 ? kImageAscending : kImageDescending, kImageUnsorted);
    m_dlgWaiting.SetWaiting(1);
    m_dlgWaiting.SetBusy(1);
    StartSortWorker();
    m_dlgWaiting.exec();
}

void CViewExpenseManageList::StartSortWorker() {
    EndSortWorker();
    m_sortWorker = std::thread(&CViewExpenseManageList::SortWorkerProc, this, m_bill, m_allItems, m_sortRules);
}

// A worker left running by an ended wait is waited for and its sorted form
// delivered before the next one starts, so that the older sort cannot land
// after the newer.
void CViewExpenseManageList::EndSortWorker() {
    if (!m_sortWorker.joinable()) return;
    m_sortWorker.join();
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

unsigned CViewExpenseManageList::SortWorkerProc(CViewExpenseManageList* view, ReimburseBillInfo form,
                                                QList<InvoiceInfo> allItems, QMap<QString, int> sortRules) {
    if (view->m_dlgWaiting.IsWaiting() == 0) {
        view->m_dlgWaiting.SetBusy(0);
        return 0;
    }
    if (view->m_sortWorkerHold) view->m_sortWorkerHold();
    allItems = SortedWithAttachmentsBehind(std::move(allItems), sortRules);
    form.invoices = SortedWithAttachmentsBehind(std::move(form.invoices), sortRules);
    PostCall(view, [view, form = std::move(form), allItems = std::move(allItems)] {
        view->HandOverSortedForm(form, allItems);
    });
    view->m_dlgWaiting.SetBusy(0);
    return 0;
}

// The panes take the sorted form as after a form load; a form that another
// one replaced while the worker ran stays replaced.
void CViewExpenseManageList::HandOverSortedForm(const ReimburseBillInfo& form, const QList<InvoiceInfo>& allItems) {
    if (form.bid != m_bill.bid) return;
    SetBill(form, allItems);
    const ReviewPanes panes(this);
    CallViewOperation(panes.Title(), "SetBill", form, allItems);
    QWidget* verdict = panes.CheckResult();
    CallViewOperation(verdict, "SetBill", form, false);
    CallViewOperation(verdict, "ClearReviewMarks");
    CallViewOperation(verdict, "SetLocked", form.reimbursementState != kFormInReview);
    CallViewOperation(panes.MainTable(), "SetBill", form);
}
