#include "PurScanWorkerProc.h"

#include "CViewBillInputPurchase.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <ScanPageFiles.h>
#include <ScannerConnection.h>
#include <PostedMessage.h>
#include <ShellGlobals.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

constexpr int kCollectionTypeScanner = 1;
constexpr int kDateTimeStyle = 8;       // yyyy-MM-dd hh:mm:ss
constexpr int kMillisecondStyle = 13;   // three digits

QString UploadInputTime() {
    return g_AppUtility.FormatCurrentTime(kDateTimeStyle) + QLatin1Char('.') +
           g_AppUtility.FormatCurrentTime(kMillisecondStyle);
}

// Queued, not waited for: the view waits for the worker when it closes.
void ShowError(const QString& text) {
    PostCall(QCoreApplication::instance(), [text] { AppMessageBox(nullptr, text, MB_ICONERROR); });
}

bool UploadPage(const QString& path, int orgId) {
    QString message;
    return g_ServiceClient.InputInvoicePur(path, QFileInfo(path).fileName(), g_CurrentUser.uid,
                                           kCollectionTypeScanner, UploadInputTime(), orgId, message) == 0;
}

// The page loop, until the feeder is empty or the view asks the worker to
// stop; the failure summary of the pages whose upload failed.
QString ScanPages(const std::stop_token& stop, CViewBillInputPurchase& view, const ImageBatch& batch) {
    const QString extension = ScanPageExtension(g_AppConfig.ScanPara.ImageFormat);
    QString failedPages;
    int page = 0;
    bool morePages = true;
    while (morePages) {
        const QString path = ScanNextPage(extension);
        if (!path.isEmpty()) {
            if (UploadPage(path, batch.orgId)) {
                // The list follows the run from its first page on.
                if (page == 0) view.StartPollTimer(CViewBillInputPurchase::kTimerPoll, view.m_nPollPeriod);
                if (g_AppConfig.IsSaveImage == 0) QFile::remove(path);
            } else {
                failedPages += QStringLiteral("第%1张,").arg(page + 1);
                KeepFailedPage(path);
            }
        }
        ++page;
        morePages = !stop.stop_requested() && CBrantwellSysDoc::IsHavePaper() == 1;
    }
    return failedPages;
}

void EndRun(CViewBillInputPurchase& view) {
    view.StartPollTimer(CViewBillInputPurchase::kTimerPoll, view.m_nPollPeriod);
    int running = view.m_nRunningInputs.load();
    while (running > 0 && !view.m_nRunningInputs.compare_exchange_weak(running, running - 1)) {
    }
    view.m_bScanning = 0;
}

}  // namespace

int PurScanWorkerProc(std::stop_token stop, CBrantwellSysDoc* /*threadData*/, ImageBatch batch) {
    auto* view = qobject_cast<CViewBillInputPurchase*>(batch.targetView.data());
    if (view == nullptr) return 0;
    try {
        OpenScannerConnection(view->m_bScanStarted, batch.scannerModel);
        const QString failedPages = ScanPages(stop, *view, batch);
        if (!failedPages.isEmpty()) ShowError(failedPages + QStringLiteral("发票上传失败！"));
    } catch (const std::exception&) {
        EndRun(*view);
        ShowError(QStringLiteral("扫描仪驱动异常崩溃！"));
        return 0;
    }
    EndRun(*view);
    return 0;
}
