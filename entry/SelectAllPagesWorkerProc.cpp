#include "SelectAllPagesWorkerProc.h"

#include <LoadPagesWhileWaiting.h>
#include <PostedMessage.h>

#include <utility>

namespace {

constexpr int kInvoicesPerRequest = 150;

}  // namespace

// The wait may end (Esc) at any time: loading stops after the request in
// progress, and what was loaded before is still handed over.
int SelectAllPagesWorkerProc(CViewBillInputPurchase* view, CViewBillInputPurchase::ListQuery query) {
    QList<InvoiceInfo> loaded =
        LoadPagesWhileWaiting(view->m_dlgWaiting, [&query](int page, QList<InvoiceInfo>& invoices, int& pageCount) {
            int total = 0;
            QString message;
            query.GetPage(page, kInvoicesPerRequest, invoices, total, pageCount, message);
        });
    PostCall(view, [view, loaded = std::move(loaded)] { view->OnSelectAllPagesLoaded(loaded); });
    return 0;
}
