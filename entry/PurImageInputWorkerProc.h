#pragma once

#include <InvoiceInfo.h>

#include <QStringList>

#include <chrono>
#include <stop_token>

class CBrantwellSysDoc;
class CDlgProgress;
class QObject;

// The image-file capture's worker, on a thread of its own: prepares each
// chosen file in the temporary folder (see PrepareInvoiceFile) while the
// view's progress dialog shows how far it got, then hands the prepared files
// to the view, which uploads them on a capture worker. The batch is the
// worker's own copy of the document's image batch; its target is the
// purchase entry view, which owns the worker's thread and asks it to stop
// when it closes: the worker then ends after the file in hand, without a
// hand-over. Returns 0.
int PurImageInputWorkerProc(std::stop_token stop, CBrantwellSysDoc* threadData, ImageBatch batch,
                            QStringList chosenFiles);

// The worker's first step: the progress dialog counts the chosen files under
// "发票图片导入:", and the window is asked by the posted message to show it.
void ShowImportProgress(CDlgProgress& progress, QObject* window, unsigned showMessage, int fileCount);

// The worker's preparation step: each chosen file in turn prepared (see
// PrepareInvoiceFile) after the pause that pauseOf gives for it, and
// appended to the batch's paths and names, the progress dialog following
// file by file. False when asked to stop before the last file.
using CopyPauseOf = std::chrono::milliseconds (*)(const QString& file);
bool PrepareChosenFiles(const std::stop_token& stop, const QStringList& chosenFiles, CDlgProgress& progress,
                        ImageBatch& batch, CopyPauseOf pauseOf);
