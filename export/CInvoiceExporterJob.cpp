// The job runner: a worker behind the host's modal progress dialog.
#include "CInvoiceExporter.h"

#include <AppMessageBox.h>
#include <CBrantwellSysDoc.h>
#include <CDlgProgress.h>

#include <QEventLoop>
#include <QMetaObject>

#include <atomic>
#include <thread>

int CInvoiceExporter::RunJob(JobWorkerProc worker) {
    CBrantwellSysDoc* pDoc = CBrantwellSysDoc::Active();
    if (pDoc == nullptr) return IDCANCEL;
    pDoc->m_pExportView = this;
    return RunWorker([pDoc, worker] { worker(pDoc); });
}

// The worker runs behind the modal progress dialog. Once the dialog has ended
// the event loop keeps serving until the worker is over, so that a question
// it asks the user through the user-interface thread at that moment is still
// answered and no cancelled worker outlives its job.
int CInvoiceExporter::RunWorker(const std::function<void()>& work) {
    QEventLoop untilEnded;
    std::atomic<bool> ended{false};
    std::thread worker([&] {
        work();
        ended = true;
        QMetaObject::invokeMethod(&untilEnded, &QEventLoop::quit, Qt::QueuedConnection);
    });
    const int result = m_dlgProgress.exec();
    if (!ended) untilEnded.exec();
    worker.join();
    return result;
}
