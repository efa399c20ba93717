/*
 * Shows the client version and leads the user into the update dialog. The constructor builds the
 * controls and then asks the update service once, which decides whether the button reads as a
 * download or is hidden. A click asks the service again instead of reusing that answer, and hands
 * the size and version text to the update dialog's side through g_AppUtility.
 */
#include "CAboutDlg.h"

#include "CCUpdateDlg.h"
#include "ShellResources.h"
#include "UpdateReply.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <DialogUnits.h>

#include <QLabel>
#include <QPushButton>

namespace {

// Control needs a constructor that takes the text and then the parent, as QLabel and QPushButton
// have. The rectangle is in dialog units, not pixels.
template <typename Control>
Control* MakeControl(QWidget* parent, int id, const QString& text, const QRect& dialogUnits) {
    auto* control = new Control(text, parent);
    control->setObjectName(QString::number(id));
    control->setGeometry(DialogUnitsToPixels(dialogUnits.x(), dialogUnits.y(), dialogUnits.width(),
                                             dialogUnits.height()));
    return control;
}

UpdateReply AskForVersion() {
    return UpdateReply::Parse(g_ServiceClient.QueryUpdateVersion(CServiceClient::GetClientVersion()));
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    EnsureShellResources();
    setWindowTitle(QStringLiteral("关于Corvanta"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    // Set before the controls are made; as children they inherit the dialog's font.
    setFont(font);
    const QRect client = DialogUnitsToPixels(0, 0, 180, 62);
    setFixedSize(client.size());

    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/ICON/128")).scaled(DialogUnitsToPixels(0, 0, 21, 20).size(),
                                                                 Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setGeometry(DialogUnitsToPixels(10, 10, 21, 20));
    MakeControl<QLabel>(this, IDC_STATIC_PRODUCT, QStringLiteral("Corvanta"), {40, 10, 130, 8});
    m_staticVersion = MakeControl<QLabel>(this, IDC_STATIC_VERSION, QStringLiteral("版本号: "), {40, 24, 130, 8});
    m_btnUpdate = MakeControl<QPushButton>(this, IDC_BTN_UPDATE, QStringLiteral("检查更新"), {40, 40, 55, 14});
    auto* exit = MakeControl<QPushButton>(this, IDC_BTN_EXIT, QStringLiteral("退出"), {115, 40, 55, 14});
    m_btnUpdate->setDefault(true);
    connect(m_btnUpdate, &QPushButton::clicked, this, &CAboutDlg::OnCheckUpdate);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // Must come last, since it writes to the version label and the update button through their
    // members.
    OnInitDialog();
}

void CAboutDlg::OnInitDialog() {
    m_staticVersion->setText(QStringLiteral("版本号: %1").arg(CServiceClient::GetClientVersion()));
    if (IsUpdateAvailable())
        m_btnUpdate->setText(QStringLiteral("下载"));
    else
        m_btnUpdate->hide();
}

bool CAboutDlg::IsUpdateAvailable() {
    const UpdateReply update = AskForVersion();
    // An empty server version counts as no update, whatever the comparison would say, so the
    // button stays hidden when the reply names none.
    return !update.serverVersion.isEmpty() && update.IsNewer();
}

// Offline nothing happens at all.
void CAboutDlg::OnCheckUpdate() {
    if (!CAppUtility::IsOnline()) return;
    const UpdateReply update = AskForVersion();
    // Stored before the outcome is known, so it changes even when there is no newer version or the
    // user declines. The version text further down is set only after a Yes.
    g_AppUtility.m_strUpdateSizeMB = update.sizeText;
    if (!update.IsNewer()) {
        AppMessageBox(this, QStringLiteral("当前为最新版本!"), MB_OK);
        return;
    }
    if (AppMessageBox(this, QStringLiteral("检测到新版本,是否更新?"), MB_YESNO) != IDYES) return;
    g_AppUtility.m_strUpdateVersion = update.updateVersionText;
    CCUpdateDlg dlgUpdate(0);
    // Any way of leaving the dialog other than IDOK cancels the download.
    if (dlgUpdate.DoModal() != IDOK) CCUpdateDlg::CancelDownload();
}
