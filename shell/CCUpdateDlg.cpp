/*
 * Downloads an installer on a worker thread while the dialog's timer measures the growing file,
 * then starts it and ends the process. StartDownload launches the worker, which posts its result
 * back to OnDownloadFinished; that leads through OnProgress to StartInstaller, or to ShowFailure.
 * Cancelling goes through the flag m_bCancelDownload in the global service client, which the
 * worker clears again. The target path is put together from g_AppUtility each time it is needed,
 * so the folder and version must not change during a download.
 */
#include "CCUpdateDlg.h"

#include "InstallerLauncher.h"
#include "ShellResources.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <DialogUnits.h>
#include <Globals.h>
#include <PostedMessage.h>

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kProgressMs = 500;

template <typename Control>
Control* Place(Control* control, int id, const QRect& dialogUnits) {
    control->setObjectName(QString::number(id));
    control->setGeometry(
        DialogUnitsToPixels(dialogUnits.x(), dialogUnits.y(), dialogUnits.width(), dialogUnits.height()));
    return control;
}

// The leading decimal digits of the text, 0 without any.
int LeadingInteger(const QString& text) {
    // Stops at the first character that is not a digit, so "50.7 MB" gives 50. A number too large
    // for int gives 0, because toInt fails.
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && trimmed[digits].isDigit()) ++digits;
    return trimmed.left(digits).toInt();
}

// The installer runs on; this process must not do anything more.
[[noreturn]] void EndProcess() {
    // _Exit runs no destructors or exit handlers and need not flush C streams, so buffered output
    // is written out first.
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace

CCUpdateDlg::CCUpdateDlg(int nAutoStart, QWidget* parent) : QDialog(parent), m_nAutoStart(nAutoStart) {
    EnsureShellResources();
    setWindowTitle(QStringLiteral("更新"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    setFont(font);
    // All positions are in dialog units. The left edge 7 and width 246 end at 253, and so does the
    // exit button with 203 + 50.
    setFixedSize(DialogUnitsToPixels(0, 0, 260, 176).size());
    m_editNotes = Place(new QPlainTextEdit(this), IDC_EDIT_NOTES, {7, 7, 246, 110});
    m_editNotes->setReadOnly(true);
    m_progress = Place(new QProgressBar(this), IDC_PROGRESS, {7, 124, 246, 12});
    m_progress->setTextVisible(false);
    m_staticProgress = Place(new QLabel(this), IDC_STATIC_PROGRESS, {7, 140, 246, 10});
    m_btnUpgrade = Place(new QPushButton(QStringLiteral("升级"), this), IDC_BTN_UPGRADE, {142, 156, 50, 14});
    m_btnExit = Place(new QPushButton(QStringLiteral("退出"), this), IDC_BTN_EXIT, {203, 156, 50, 14});
    m_btnUpgrade->setDefault(true);
    connect(m_btnUpgrade, &QPushButton::clicked, this, &CCUpdateDlg::OnBnClickedUpgrade);
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::reject);
    // Runs inside the constructor, so with automatic start the worker is already going before
    // DoModal is called.
    OnInitDialog();
}

CCUpdateDlg::~CCUpdateDlg() {
    // The worker holds a plain pointer to this dialog, and destroying a joinable std::thread would
    // terminate the program, so it must end first.
    if (m_worker.joinable()) m_worker.join();
}

int CCUpdateDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CCUpdateDlg::CancelDownload() { g_ServiceClient.m_bCancelDownload = true; }

void CCUpdateDlg::OnInitDialog() {
    setWindowTitle(QStringLiteral("关于Corvanta在线升级"));
    m_editNotes->setPlainText(g_ServiceClient.GetUpdateText());
    // Must be set before StartDownload, because InstallerPath reads it.
    g_AppUtility.m_strDownloadFolder = CAppUtility::GetTempFolder();
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    if (m_nAutoStart == 0) return;
    m_btnUpgrade->hide();
    m_btnExit->hide();
    StartDownload();
}

// The parts are joined without a separator, so the folder has to end in one: the folder "/tmp/x/"
// and version "2.1" give "/tmp/x/setup2.1.exe".
QString CCUpdateDlg::InstallerPath() const {
    return g_AppUtility.m_strDownloadFolder + QStringLiteral("setup") + g_AppUtility.m_strUpdateVersion +
           QStringLiteral(".exe");
}

void CCUpdateDlg::OnBnClickedUpgrade() {
    if (g_AppUtility.m_strDownloadFolder.isEmpty()) {
        AppMessageBox(this, QStringLiteral("请设置下载路径"), MB_OK);
        return;
    }
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    StartDownload();
}

// One download at a time: the button stays disabled until it ended.
void CCUpdateDlg::StartDownload() {
    // A worker that has finished still counts as joinable, and assigning a new thread over it
    // would terminate the program.
    if (m_worker.joinable()) m_worker.join();
    m_btnUpgrade->setEnabled(false);
    // A cancel that came after an earlier download had ended must not stop this one.
    g_ServiceClient.m_bCancelDownload = false;
    if (m_nProgressTimer == 0) m_nProgressTimer = startTimer(kProgressMs);
    OnProgress(1, 0);
    // std::thread keeps its own copy of the path, so the reference DownloadWorker receives
    // outlives this call's temporary.
    m_worker = std::thread(&CCUpdateDlg::DownloadWorker, this, InstallerPath());
}

// Touches no control: the answer is handed to the dialog's own thread, and
// after a cancel the worker only clears the mark.
void CCUpdateDlg::DownloadWorker(CCUpdateDlg* dlg, const QString& target) {
    const bool complete = g_ServiceClient.DownloadSetup(target);
    // Reads and clears the flag in one step. A cancel set just after the download completed still
    // counts, and the result is then dropped.
    if (g_ServiceClient.m_bCancelDownload.exchange(false)) return;
    PostCall(dlg, [dlg, complete] { dlg->OnDownloadFinished(complete); });
}

void CCUpdateDlg::OnDownloadFinished(bool complete) {
    killTimer(m_nProgressTimer);
    // Zero marks that no timer runs, which lets the next StartDownload create one.
    m_nProgressTimer = 0;
    if (!isVisible()) return;  // the dialog has ended
    if (!complete) {
        ShowFailure(QStringLiteral("安装程序下载失败,请重试!"));
        return;
    }
    m_progress->setValue(100);
    OnProgress(1, 100);
    // Comes last, because a successful start of the installer does not return.
    OnProgress(2, 0);
}

void CCUpdateDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_nProgressTimer) ShowDownloadedShare();
}

// The share of the announced size that the file has reached so far.
void CCUpdateDlg::ShowDownloadedShare() {
    const int expected = LeadingInteger(g_AppUtility.m_strUpdateSizeMB);
    const QFileInfo installer(InstallerPath());
    // The size is first cut to whole kilobytes. With "50" announced, a file of 26214400 bytes is
    // 25600 KB or 25 MB, and 25 / 0.5 gives 50 per cent. A missing file, or an announced size
    // without leading digits, gives 0.
    const float megabytes = float(installer.exists() ? installer.size() / 1024 : 0) / 1024.0f;
    const float percent = expected > 0 ? megabytes / (expected / 100.0f) : 0.0f;
    m_progress->setValue(std::clamp(static_cast<int>(percent), 0, 100));
    OnProgress(1, percent);
}

void CCUpdateDlg::OnProgress(int nKind, float fPercent) {
    if (nKind == 1) {
        // The limit is applied before the cast, so a huge value never reaches the conversion to
        // int. A file larger than announced, say 104 per cent, shows as 100.
        const int shown = std::clamp(static_cast<int>(std::min(fPercent, 100.0f)), 0, 100);
        m_staticProgress->setText(QStringLiteral("已下载 %1%").arg(shown));
    } else if (nKind == 2) {
        StartInstaller();
    }
}

void CCUpdateDlg::StartInstaller() {
    const QString installer = InstallerPath();
    // The downloaded file needs the execute permission before RunInstaller can start it on systems
    // that check it.
    QFile::setPermissions(installer, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    switch (RunInstaller(installer, g_AppUtility.m_strDownloadFolder)) {
    case InstallerStart::Started:
        // The sign-out must come before EndProcess, which never returns; that is also why this
        // case needs no break.
        g_ServiceClient.Logout(g_CurrentUser.uid);
        EndProcess();
    case InstallerStart::FileMissing: ShowFailure(QStringLiteral("所要执行的文件没有找到")); break;
    case InstallerStart::Failed: ShowFailure(QStringLiteral("安装程序启动失败")); break;
    }
}

void CCUpdateDlg::ShowFailure(const QString& text) {
    m_staticProgress->setText(text);
    // Enables the button again before the message box, so the upgrade can be retried with a new
    // download.
    m_btnUpgrade->setEnabled(true);
    AppMessageBox(this, text, MB_OK | MB_ICONERROR);
}
