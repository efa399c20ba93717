#pragma once

#include <InvoiceInfo.h>

#include <QList>

#include <functional>

class CDlgWaitingImg;

// Fetches page 1 and then every further page of a query, behind a waiting
// dialog, into one list: a select-all worker's whole work. Page 1 is kept
// whenever its reply comes, as it reports how many pages there are. Once the
// wait ends (Esc) no further page is asked for and a later page whose reply
// comes back after it is dropped, so the list holds the pages completed while
// waiting. The request fills a page's invoices and the page count; failed
// pages add nothing.
using PageRequest = std::function<void(int page, QList<InvoiceInfo>& invoices, int& pageCount)>;
QList<InvoiceInfo> LoadPagesWhileWaiting(const CDlgWaitingImg& waiting, const PageRequest& request);
