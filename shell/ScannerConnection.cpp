/*
 * Takes a scan from finding the device to a finished page file. The model found in the first step
 * is handed to the connection step, where the window's atomic mark decides whether the session
 * still has to be opened. After that, g_ScanBusy brackets the one call that acquires a page.
 */
#include "ScannerConnection.h"

#include "CBrantwellSysDoc.h"

#include "ShellGlobals.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <CodePage.h>
#include <Globals.h>

#include <chrono>
#include <thread>

bool FindScannerOrEndSession(QWidget* owner, std::atomic<int>& opened, QString& model) {
    if (CBrantwellSysDoc::DetectScannerModel(model) != 0) return true;
    opened = 0;
    CBrantwellSysDoc::ScanEnd();
    AppMessageBox(owner, QStringLiteral("扫描仪不在线，请正确连接扫描仪！"), MB_ICONERROR);
    return false;
}

void OpenScannerConnection(std::atomic<int>& opened, const QString& model) {
    const QByteArray modelBytes = CodePage::ToGbk(model);
    if (opened == 0) {
        CBrantwellSysDoc::ScanStart();
        CBrantwellSysDoc::SelectSource(modelBytes);
        QString serial;
        CBrantwellSysDoc::GetScannerSerial(serial);
        g_ServiceClient.SaveScanInfo(QString::number(g_CurrentUser.orgId), model, serial);
        // FindScannerOrEndSession puts this back to 0, so the run after a lost scanner goes
        // through the full opening again.
        opened = 1;
    } else {
        CBrantwellSysDoc::SelectSource(modelBytes);
    }
    CBrantwellSysDoc::ApplyScanSettings();
}

QString ScanNextPage(const QString& extension, QString* inputTime) {
    constexpr int kPageNameTimeStyle = 12;  // 17 digits, year to milliseconds
    constexpr int kDateTimeStyle = 8;       // yyyy-MM-dd hh:mm:ss
    constexpr int kMillisecondStyle = 13;   // three digits
    constexpr int kScanningPage = 1, kNotScanning = -1;
    const QString path = CAppUtility::GetTempFolder() + g_AppUtility.FormatCurrentTime(kPageNameTimeStyle) + extension;
    if (inputTime != nullptr)
        *inputTime = g_AppUtility.FormatCurrentTime(kDateTimeStyle) + QLatin1Char('.') +
                     g_AppUtility.FormatCurrentTime(kMillisecondStyle);
    // Stays at 1 if the process dies inside ScanImage, which is how the crash notice knows to name
    // the scanner driver.
    g_ScanBusy = kScanningPage;
    const bool written = CBrantwellSysDoc::ScanImage(path) == 0;
    g_ScanBusy = kNotScanning;
    if (!written) return {};
    CAppUtility::NormalizeTiffImage(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    return path;
}
