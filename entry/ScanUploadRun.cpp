/*
 * Carries a scan run from opening the scanner to the closing bookkeeping, reaching the window only
 * through the ScanUploadTarget. Pages are scanned and uploaded in turn, and failed ones are
 * gathered into one message. After a normal end or a std::exception alike, polling starts, the
 * running count drops and the scanning mark is cleared, in that order.
 */
#include "ScanUploadRun.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CBrantwellSysDoc.h>
#include <PostedMessage.h>
#include <ScanPageFiles.h>
#include <ScannerConnection.h>

#include <QCoreApplication>
#include <QFile>

#include <exception>

namespace {

void ShowQueuedError(const QString& text) {
    PostCall(QCoreApplication::instance(), [text] { AppMessageBox(nullptr, text, MB_ICONERROR); });
}

// The failure list of the pages whose upload failed, "第%d张," each; a page
// the scanner did not write still counts.
QString ScanPages(const std::stop_token& stop, const ScanUploadTarget& target) {
    const QString extension = ScanPageExtension(g_AppConfig.ScanPara.ImageFormat);
    QString failedPages;
    int page = 0;
    bool morePages = true;
    while (morePages) {
        QString inputTime;
        const QString path = ScanNextPage(extension, &inputTime);
        if (!path.isEmpty()) {
            if (target.uploadPage(path, inputTime)) {
                // Only the very first page can start the polling here; if its upload fails, the
                // polling waits for the end of the run.
                if (page == 0) target.startPolling();
                if (g_AppConfig.IsSaveImage == 0) QFile::remove(path);
            } else {
                // Pages count from 0 here but from 1 in the message: a failure at page 2 reads
                // "第3张,".
                failedPages += QStringLiteral("第%1张,").arg(page + 1);
                KeepFailedPage(path);
            }
        }
        ++page;
        // Tested after the page, so one scan is tried in any case.
        morePages = !stop.stop_requested() && CBrantwellSysDoc::IsHavePaper() == 1;
    }
    return failedPages;
}

}  // namespace

void RunScanUploads(const std::stop_token& stop, const QString& model, const ScanUploadTarget& target) {
    try {
        OpenScannerConnection(target.connectionOpened, model);
        const QString failedPages = ScanPages(stop, target);
        if (!failedPages.isEmpty()) ShowQueuedError(failedPages + QStringLiteral("发票上传失败！"));
    } catch (const std::exception&) {
        ShowQueuedError(QStringLiteral("扫描仪驱动异常崩溃！"));
    }
    target.startPolling();
    LeaveRunningCount(target.runningInputs);
    target.scanning = 0;
}

int LeaveRunningCount(std::atomic<int>& count) {
    int running = count.load();
    // A failed exchange reloads running and tries again, so workers leaving together each take
    // one. A count of 0 skips the loop and stays 0.
    while (running > 0 && !count.compare_exchange_weak(running, running - 1)) {
    }
    return running;
}
