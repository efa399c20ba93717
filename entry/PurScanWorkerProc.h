#pragma once

#include <InvoiceInfo.h>

#include <stop_token>

class CBrantwellSysDoc;

// The scanner capture's worker, on a thread of its own: scans the pages of
// the detected scanner one after the other and uploads each page right after
// it was scanned as an incoming invoice of collection type 1. The batch is
// the worker's own copy; its target is the purchase entry view, whose polling
// the first successful upload starts. The view owns the worker's thread and
// asks it to stop when it closes: the worker then ends after the page in
// hand. Its message boxes are queued to the user-interface thread, never
// waited for, so that the closing view can wait for the worker. Pages whose
// upload failed are kept in the data folder's "FailedScans" folder. Returns 0.
int PurScanWorkerProc(std::stop_token stop, CBrantwellSysDoc* threadData, ImageBatch batch);
