#pragma once

#include <InvoiceInfo.h>

#include <stop_token>

class CBrantwellSysDoc;

// The form invoice list's scan worker, on a thread of its own: scans the
// detected scanner's pages one after the other and uploads each right after
// it was scanned into the form `bid` as an invoice of collection type 1,
// reporting the scanner once per session of the pane. The batch is the
// worker's own copy; its target is the list pane, which owns the worker's
// thread and asks it to stop when it closes. Returns 0.
int ReimScanWorkerProc(std::stop_token stop, CBrantwellSysDoc* threadData, ImageBatch batch, int bid);
