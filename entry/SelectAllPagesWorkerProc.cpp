#include "SelectAllPagesWorkerProc.h"

#include <QMetaObject>

#include <utility>

namespace {

constexpr int kInvoicesPerRequest = 150;

}  // namespace

// The wait may end (Esc) at any time: loading stops after the request in
// progress, and what was loaded is still handed over.
int SelectAllPagesWorkerProc(CViewBillInputPurchase* view, CViewBillInputPurchase::ListQuery query) {
    const CDlgWaitingImg& waiting = view->m_dlgWaiting;
    if (!waiting.IsWaiting()) return 0;
    int total = 0;
    int totalPages = 0;
    QString message;
    QList<InvoiceInfo> loaded;
    query.GetPage(1, kInvoicesPerRequest, loaded, total, totalPages, message);
    for (int page = 2; page <= totalPages && waiting.IsWaiting(); ++page) {
        QList<InvoiceInfo> invoices;
        query.GetPage(page, kInvoicesPerRequest, invoices, total, totalPages, message);
        for (const InvoiceInfo& invoice : std::as_const(invoices)) {
            if (!waiting.IsWaiting()) break;
            loaded.append(invoice);
        }
    }
    QMetaObject::invokeMethod(
        view, [view, loaded = std::move(loaded)] { view->OnSelectAllPagesLoaded(loaded); }, Qt::QueuedConnection);
    return 0;
}
