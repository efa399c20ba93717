#pragma once

#include <InvoiceInfo.h>

#include <QStringList>

#include <stop_token>

class CBrantwellSysDoc;

// The form invoice list's picture worker, on a thread of its own: prepares
// each chosen file in the temporary folder (see PrepareInvoiceFile) while the
// pane's progress dialog shows how far it got, then hands the prepared files
// to the pane, which uploads them all on one upload worker. The chosen files
// are only read. The batch is the worker's own copy of the document's
// picture batch; its target is the list pane, which owns the thread and asks
// it to stop when it closes: the worker then ends after the file in hand,
// without a hand-over. Returns 0.
int ReimPictureInputWorkerProc(std::stop_token stop, CBrantwellSysDoc* threadData, ImageBatch batch,
                               QStringList chosenFiles);
