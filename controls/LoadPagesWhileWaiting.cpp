/*
 * Pages are requested one at a time, and the wait is tested both before and after each later
 * request.
 */
#include "LoadPagesWhileWaiting.h"

#include "CDlgWaitingImg.h"

QList<InvoiceInfo> LoadPagesWhileWaiting(const CDlgWaitingImg& waiting, const PageRequest& request) {
    QList<InvoiceInfo> loaded;
    if (!waiting.IsWaiting()) return loaded;
    int pageCount = 0;
    request(1, loaded, pageCount);
    for (int page = 2; page <= pageCount && waiting.IsWaiting(); ++page) {
        QList<InvoiceInfo> invoices;
        // Each reply may change pageCount, so the loop follows the latest count.
        request(page, invoices, pageCount);
        if (waiting.IsWaiting()) loaded += invoices;
    }
    return loaded;
}
