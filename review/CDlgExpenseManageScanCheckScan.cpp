// "扫描对比": the paper invoices scanned page by page on a worker, each page
// uploaded with a batch number of its own for the poll to wait for.
#include "CDlgExpenseManageScanCheck.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CBrantwellSysDoc.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <PostedMessage.h>
#include <ScanPageFiles.h>
#include <ScannerConnection.h>
#include <WindowTimers.h>

#include <QFile>

#include <exception>

void CDlgExpenseManageScanCheck::OnBnClickedScan() {
    if (m_bScanning != 0) return;
    CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    if (document == nullptr) return;
    QString model;
    if (!FindScannerOrEndSession(this, m_bScannerOpen, model)) return;
    // The last run has ended; its thread is only returning.
    if (m_scanWorker.joinable()) m_scanWorker.join();
    ImageBatch& batch = document->m_batchCapture;
    batch.targetView = this;
    batch.scannerModel = model;
    m_bScanning = 1;
    m_scanWorker = std::jthread([this, batch, taken = m_vecBatchNos] { ScanWorker(batch, taken); });
}

// Touches no widget and no timer: what the dialog must learn is posted to
// it. The dialog joins this thread before it goes away.
void CDlgExpenseManageScanCheck::ScanWorker(ImageBatch batch, QStringList taken) {
    const int bid = m_billInfo.bid;
    const QString extension = ScanPageExtension(g_AppConfig.ScanPara.ImageFormat);
    m_random.seed(std::random_device{}());
    QString failedPages;
    bool pollSlowed = false;
    try {
        OpenScannerConnection(m_bScannerOpen, batch.scannerModel);
        for (int page = 0;; ++page) {
            const QString path = ScanNextPage(extension);
            if (path.isEmpty()) break;
            const QString batchNo = DrawBatchNo(taken);
            if (g_ServiceClient.InputInvoiceScan(path, g_CurrentUser.uid, bid, batchNo) == 0) {
                PostCall(this, [this, batchNo] { OnBatchUploaded(batchNo); });
                // From the first page that is in, not the first page scanned.
                if (!pollSlowed) PostCall(this, [this] { RestartPoll(kScanPollPeriodMs); });
                pollSlowed = true;
                if (g_AppConfig.IsSaveImage == 0) QFile::remove(path);
            } else {
                failedPages += QStringLiteral("第%1张,").arg(page + 1);
                KeepFailedPage(path);
            }
            if (CBrantwellSysDoc::IsHavePaper() == 0) break;
        }
    } catch (const std::exception&) {
        failedPages.clear();
        PostCall(this, [this] { AppMessageBox(this, QStringLiteral("扫描仪驱动异常崩溃！"), MB_ICONERROR); });
    }
    PostCall(this, [this, failedPages] { OnRunEnded(failedPages); });
    m_bScanning = 0;
}

void CDlgExpenseManageScanCheck::OnRunEnded(const QString& failedPages) {
    RestartPoll(kPollPeriodMs);
    if (!failedPages.isEmpty()) AppMessageBox(this, failedPages + QStringLiteral("发票上传失败！"), MB_ICONERROR);
}

// A whole number from 0 to 10000 that no page of the form has yet, ignoring
// case as the service compares them.
QString CDlgExpenseManageScanCheck::DrawBatchNo(QStringList& taken) {
    std::uniform_int_distribution<int> draw(0, 10000);
    QString batchNo;
    do {
        batchNo = QString::number(draw(m_random));
    } while (taken.contains(batchNo, Qt::CaseInsensitive));
    taken.append(batchNo);
    return batchNo;
}
