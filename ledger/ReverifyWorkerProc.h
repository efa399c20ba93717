#pragma once

#include <InvoiceInfo.h>

#include <QList>

#include <stop_token>

class CBrantwellSysDoc;

// Sends the invoices to be verified again in batches of 100 ids, with a pause
// after each full batch, behind the progress dialog of the batch's target
// view (the ledger view), and hands the end of the run to that view's
// user-interface thread with the message of the first batch that failed.
// "取  消" ends it at once, with nothing handed over. The ids were taken from
// the selection on the user-interface thread; the worker reads nothing else
// of the view but its progress dialog.
int ReverifyWorkerProc(std::stop_token stop, CBrantwellSysDoc* threadData, ImageBatch batch, QList<int> invoiceIds);
