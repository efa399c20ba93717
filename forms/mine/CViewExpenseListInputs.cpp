// Invoices arriving in the form: the scanner, the manual entry dialog and
// picture files, each ending in uploads or typed records sent on workers
// while timer 1 follows the service's recognition and checks.
#include "CViewExpenseList.h"

#include "ReimInvoiceInputWorkerProc.h"
#include "ReimPictureInputWorkerProc.h"
#include "ReimScanWorkerProc.h"

#include <AppFileDialog.h>
#include <CBrantwellSysDoc.h>
#include <CDlgBillInputManualInput.h>
#include <CServiceClient.h>
#include <PrepareInvoiceFile.h>
#include <ScannerConnection.h>
#include <WindowTimers.h>

#include <QPushButton>

namespace {

constexpr int kCollectionTypePicture = 5;

}  // namespace

void CViewExpenseList::ConnectInputs() {
    m_dlgProgress.setParent(this, m_dlgProgress.windowFlags());
    connect(&m_btnScanner, &QPushButton::clicked, this, &CViewExpenseList::OnBnClickedScanner);
    connect(&m_btnManual, &QPushButton::clicked, this, &CViewExpenseList::OnBnClickedManual);
    connect(&m_btnPicture, &QPushButton::clicked, this, &CViewExpenseList::OnBnClickedPicture);
}

void CViewExpenseList::StartPollTimer(int id, int milliseconds) { m_pTimers->SetTimer(id, milliseconds); }

// A press during a scan looks for the scanner again, and does nothing more.
void CViewExpenseList::OnBnClickedScanner() {
    CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    if (document == nullptr) return;
    QString model;
    if (!FindScannerOrEndSession(this, m_bScanSessionOpen, model) || m_bScanRunning != 0) return;
    // The last run has ended; its thread is only returning.
    if (m_scanWorker.joinable()) m_scanWorker.join();
    ImageBatch& batch = document->m_batchCapture;
    batch.targetView = this;
    batch.scannerModel = model;
    // Counted before the worker starts, so that a worker ending at once
    // cannot be overtaken by its own start.
    ++m_nInputWorkers;
    m_bScanRunning = 1;
    m_scanWorker = std::jthread(ReimScanWorkerProc, document, batch, m_bill.bid);
}

void CViewExpenseList::OnBnClickedManual() {
    CDlgBillInputManualInput dialog;
    dialog.m_nMode = CDlgBillInputManualInput::kModeForm;
    dialog.m_pParentView = this;
    dialog.DoModal();
}

void CViewExpenseList::StartKeyFieldWorker(const ImageBatch& batch) { StartUploadWorker(batch); }

void CViewExpenseList::StartUploadWorker(const ImageBatch& batch) {
    m_inputThreads.Start([batch, bid = m_bill.bid](std::stop_token stop) {
        ReimInvoiceInputWorkerProc(stop, batch, bid);
    });
}

// The files are chosen here, on the user-interface thread, before the
// worker starts; a cancelled dialog starts nothing.
void CViewExpenseList::OnBnClickedPicture() {
    CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    if (document == nullptr) return;
    document->m_batchImages.targetView = this;
    if (m_nExamineFilter != 0) ShowAllInvoicesAgain();
    QStringList files = AppOpenFilesDialog(InvoiceFileNameFilters());
    files.removeAll(QString());
    if (files.isEmpty()) return;
    m_dlgProgress.Start(false);
    m_inputThreads.Start([document, pictures = document->m_batchImages, files](std::stop_token stop) {
        ReimPictureInputWorkerProc(stop, document, pictures, files);
    });
}

// The new invoices would hide under a filter.
void CViewExpenseList::ShowAllInvoicesAgain() {
    ExamineCombo()->setCurrentIndex(0);
    m_nExamineFilter = 0;
    QString message;
    g_ServiceClient.GetReim(m_bill.bid, 0, m_bill.invoices, m_vecAllInvoices, message, {});
    ShowBill(ReimburseBillInfo(m_bill), true);
}

void CViewExpenseList::OnShowProgressDialog() {
    if (!m_dlgProgress.isVisible()) m_dlgProgress.exec();
}

void CViewExpenseList::UploadPreparedPictures(const ImageBatch& prepared) {
    CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    if (document != nullptr && !prepared.filePaths.isEmpty()) {
        ImageBatch& batch = document->m_batchCapture;
        batch.targetView = this;
        batch.collectionType = kCollectionTypePicture;
        batch.filePaths = prepared.filePaths;
        batch.origFileNames = prepared.origFileNames;
        AddRunningInput();
        StartUploadWorker(batch);
        batch.filePaths.clear();
        batch.origFileNames.clear();
    }
    StartPollTimer(kPollTimer, kPollMs);
}
