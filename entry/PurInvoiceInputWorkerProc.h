#pragma once

#include <InvoiceInfo.h>

#include <stop_token>

class CBrantwellSysDoc;

// The capture worker of the purchase entry view, on a thread of its own:
// sends one batch to the service. Collection types 1 and 5 upload each file
// and delete it once its upload succeeded; 2 and 4 send each key-field
// record for verification; 3 verifies the spreadsheet rows and collects the
// results in the view, where the last spreadsheet worker to end hands them
// to the view's summary. The batch is the worker's own copy; its target is
// the purchase entry view, which owns the worker's thread and asks it to stop
// when it closes: the worker then ends after the file or row in hand. The
// worker never waits for the user-interface thread. The last capture worker
// to end starts the view's polling. Returns 0.
int PurInvoiceInputWorkerProc(std::stop_token stop, CBrantwellSysDoc* threadData, ImageBatch batch);
