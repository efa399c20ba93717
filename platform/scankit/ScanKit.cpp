// The library's entry points: each takes SANE's lock for its whole call,
// except while a dialog waits for the user.
#include "ScanKit.h"

#include "CScanOptionsDialog.h"
#include "CScanSession.h"
#include "SaneRuntime.h"

#include <CodePage.h>
#include <PostedMessage.h>

#include <QApplication>
#include <QFile>

#include <atomic>
#include <mutex>
#include <optional>

namespace {

// Set while the session is being ended, so that a page being read stops at
// once instead of holding the lock to its end.
std::atomic<bool> g_endRequested = false;

using Lock = std::unique_lock<std::mutex>;

Lock TakeLock() { return Lock(SaneRuntime::Lock()); }

std::optional<std::vector<ScanOptionValue>> AskUser(const QString& device, const std::vector<ScanOption>& options,
                                                    QPointer<QWidget> owner) {
    return RunOnUiThread([&]() -> std::optional<std::vector<ScanOptionValue>> {
        CScanOptionsDialog dialog(device, options, owner ? owner.data() : QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.ChangedValues();
    });
}

// Shows the selected device's dialog without holding the lock (the user-
// interface thread may need it meanwhile) and applies what was changed, if
// the session still has the same device afterwards.
int RunDeviceDialog(Lock& lock) {
    CScanSession& session = CScanSession::Instance();
    if (!session.HasDevice()) return SK_FAILURE;
    const uint64_t generation = session.Generation();
    const QString device = session.DeviceName();
    const std::vector<ScanOption> options = session.DeviceOptions();
    const QPointer<QWidget> owner = session.Owner();
    lock.unlock();
    const std::optional<std::vector<ScanOptionValue>> chosen = AskUser(device, options, owner);
    lock.lock();
    if (session.Generation() != generation) return SK_FAILURE;
    if (!chosen) return SK_CANCELLED;
    session.ApplyChosenOptions(*chosen);
    return SK_SUCCESS;
}

}  // namespace

int SK_TwainScanStart(QWidget* pOwner) {
    Lock lock = TakeLock();
    return CScanSession::Instance().Start(pOwner);
}

int SK_SelectSourceEx(QWidget* pOwner, const char* szProductName) {
    if (szProductName == nullptr) return SK_FAILURE;
    Lock lock = TakeLock();
    return CScanSession::Instance().SelectSource(pOwner, CodePage::FromGbk(QByteArray(szProductName)));
}

int SK_SetScanParam(int nParam, int nValue) {
    Lock lock = TakeLock();
    return CScanSession::Instance().QueueParameter(nParam, nValue);
}

int SK_SetShowTwainUI(int bShow) {
    Lock lock = TakeLock();
    CScanSession::Instance().SetShowDeviceDialog(bShow != 0);
    return SK_SUCCESS;
}

int SK_TwainScanImage(const char* szFilePath) {
    if (szFilePath == nullptr) return SK_FAILURE;
    Lock lock = TakeLock();
    CScanSession& session = CScanSession::Instance();
    if (session.WantsDeviceDialog()) {
        const int answer = RunDeviceDialog(lock);
        if (answer != SK_SUCCESS) return answer;
    }
    return session.ScanPage(QFile::decodeName(szFilePath), g_endRequested);
}

int SK_IsHavePaper() {
    Lock lock = TakeLock();
    return CScanSession::Instance().HasPaper();
}

void SK_TwainScanEnd() {
    g_endRequested = true;
    Lock lock = TakeLock();
    CScanSession::Instance().End();
    g_endRequested = false;
}

const char* SK_GetSerialNumber() {
    Lock lock = TakeLock();
    return CScanSession::Instance().SerialNumber();
}

int SK_SetTwainUIINFO() {
    Lock lock = TakeLock();
    return RunDeviceDialog(lock);
}
