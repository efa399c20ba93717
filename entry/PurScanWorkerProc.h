#pragma once

#include <InvoiceInfo.h>

class CBrantwellSysDoc;

// The scanner capture's worker, on a thread of its own: scans the pages of
// the detected scanner one after the other and uploads each page right after
// it was scanned as an incoming invoice of collection type 1. The batch is
// the worker's own copy; its target is the purchase entry view, whose polling
// the first successful upload starts. The view must outlive the worker (the
// program's only view does). Pages whose upload failed are kept in the data
// folder's "FailedScans" folder. Returns 0.
int PurScanWorkerProc(CBrantwellSysDoc* threadData, ImageBatch batch);
