#include "LoadPagesWhileWaiting.h"

#include "CDlgWaitingImg.h"

QList<InvoiceInfo> LoadPagesWhileWaiting(const CDlgWaitingImg& waiting, const PageRequest& request) {
    QList<InvoiceInfo> loaded;
    int pageCount = 0;
    for (int page = 1; (page == 1 || page <= pageCount) && waiting.IsWaiting(); ++page) {
        QList<InvoiceInfo> invoices;
        request(page, invoices, pageCount);
        if (!waiting.IsWaiting()) break;
        loaded += invoices;
    }
    return loaded;
}
