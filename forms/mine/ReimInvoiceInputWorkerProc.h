#pragma once

#include <InvoiceInfo.h>

#include <stop_token>

// The form invoice list's upload worker, on a thread of its own: sends one
// batch into the form `bid`. Collection types 1 and 5 upload each file and
// delete it once the service took it (a refused file stays); 4 and 2 send
// each typed record for verification as a new invoice; any other type sends
// nothing. The worker then leaves the pane's count of running inputs, and
// the last one to end starts the pane's polling. The batch is the worker's
// own copy; its target is the list pane, which owns the thread and asks it to
// stop when it closes: the worker then ends after the file or record in
// hand. Returns 0.
int ReimInvoiceInputWorkerProc(std::stop_token stop, ImageBatch batch, int bid);
