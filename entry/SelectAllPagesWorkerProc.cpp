#include "SelectAllPagesWorkerProc.h"

#include "CViewBillInputPurchase.h"

#include <QMetaObject>

#include <mutex>

namespace {

constexpr int kInvoicesPerRequest = 150;

}  // namespace

int SelectAllPagesWorkerProc(CViewBillInputPurchase* view) {
    CDlgWaitingImg& waiting = view->m_dlgWaiting;
    if (!waiting.IsWaiting()) return 0;
    {
        const std::lock_guard lock(view->m_mutexChecked);
        view->m_vecChecked.clear();
    }
    int total = 0;
    int totalPages = 0;
    QString message;
    QList<InvoiceInfo> invoices;
    view->RequestPage(1, kInvoicesPerRequest, invoices, total, totalPages, message);
    {
        const std::lock_guard lock(view->m_mutexChecked);
        view->m_vecChecked = invoices;
    }
    for (int page = 2; page <= totalPages && waiting.IsWaiting(); ++page) {
        invoices.clear();
        view->RequestPage(page, kInvoicesPerRequest, invoices, total, totalPages, message);
        const std::lock_guard lock(view->m_mutexChecked);
        for (const InvoiceInfo& invoice : std::as_const(invoices)) {
            if (!waiting.IsWaiting()) break;
            view->m_vecChecked.append(invoice);
        }
    }
    QMetaObject::invokeMethod(view, [view] { view->OnSelectAllPagesLoaded(); }, Qt::QueuedConnection);
    return 0;
}
