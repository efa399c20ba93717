#include "ScannerConnection.h"

#include "CBrantwellSysDoc.h"

#include "ShellGlobals.h"

#include <CAppUtility.h>
#include <CServiceClient.h>
#include <CodePage.h>
#include <Globals.h>

#include <chrono>
#include <thread>

void OpenScannerConnection(std::atomic<int>& opened, const QString& model) {
    const QByteArray modelBytes = CodePage::ToGbk(model);
    if (opened == 0) {
        CBrantwellSysDoc::ScanStart();
        CBrantwellSysDoc::SelectSource(modelBytes);
        QString serial;
        CBrantwellSysDoc::GetScannerSerial(serial);
        g_ServiceClient.SaveScanInfo(QString::number(g_CurrentUser.orgId), model, serial);
        opened = 1;
    } else {
        CBrantwellSysDoc::SelectSource(modelBytes);
    }
    CBrantwellSysDoc::ApplyScanSettings();
}

QString ScanNextPage(const QString& extension) {
    constexpr int kPageNameTimeStyle = 12;  // 17 digits, year to milliseconds
    constexpr int kScanningPage = 1, kPageWritten = -1;
    const QString path = CAppUtility::GetTempFolder() + g_AppUtility.FormatCurrentTime(kPageNameTimeStyle) + extension;
    g_ScanBusy = kScanningPage;
    if (CBrantwellSysDoc::ScanImage(path) != 0) return {};
    g_ScanBusy = kPageWritten;
    CAppUtility::NormalizeTiffImage(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return path;
}
