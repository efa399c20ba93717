/*
 * Asks for an SMS code and lets the service judge it, for one of two purposes chosen by m_nMode.
 * The caller first hands over the texts, numbers and mode through the setters; DoModal copies them
 * into the controls and runs the dialog. The get-code button requests the code, and OnOK passes
 * the typed one to CheckCode. In mode 0 the session and the result live in globals that outlast
 * the dialog, in any other mode the session stays in the member m_strSession.
 */
#include "CDlgBillManageGetLevelDelete.h"

#include "AccountDialogControls.h"
#include "SmsCountdown.h"

#include <AppMessageBox.h>
#include <CServiceClient.h>
#include <ControlDefs.h>
#include <Globals.h>

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace AccountDialogControls;

namespace {

QPushButton* MakeButton(int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text));
    button->setObjectName(QString::number(id));
    // Push buttons in a dialog are auto-default unless told otherwise, and one with the focus
    // would then take the Enter key. With this off, Enter stays with the OK button, which is made
    // the default explicitly.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CDlgBillManageGetLevelDelete::CDlgBillManageGetLevelDelete(QWidget* parent) : QDialog(parent) {
    m_staticPrompt = MakeMessageLine(this, IDC_STATIC_PROMPT);
    m_staticPrompt->setWordWrap(true);
    auto* grid = new QGridLayout;
    m_editMobile = AddEditRow(grid, IDC_EDIT_MOBILE, "管理员手机号:", EditKind::ReadOnly);
    m_editCode = AddEditRow(grid, IDC_EDIT_CODE, "校验码:", EditKind::Text);
    m_btnGetCode = MakeButton(IDC_BTN_GET_CODE, "获取校验码");
    grid->addWidget(m_btnGetCode, 1, 2);
    auto* ok = MakeButton(IDC_BTN_OK, "确  定");
    ok->setDefault(true);
    auto* cancel = MakeButton(IDC_BTN_CANCEL, "取  消");
    m_staticMessage = MakeMessageLine(this, IDC_STATIC_MESSAGE);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_staticPrompt);
    layout->addLayout(grid);
    layout->addWidget(m_staticMessage);
    layout->addLayout(buttons);

    m_countdown = new SmsCountdown(m_btnGetCode, "重新获取(%1s)", 1);
    // Lets eventFilter see when the code field gains the focus.
    m_editCode->installEventFilter(this);
    connect(m_btnGetCode, &QPushButton::clicked, this, &CDlgBillManageGetLevelDelete::OnBnClickedGetCode);
    connect(ok, &QPushButton::clicked, this, &CDlgBillManageGetLevelDelete::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The title reaches the window only in OnInitDialog, so this has to be called before DoModal.
void CDlgBillManageGetLevelDelete::SetMode(int mode, const QString& title) {
    m_nMode = mode;
    m_strTitle = title;
}

// Read only by CheckCode outside mode 0. The number the code is sent to comes from SetMobile, not
// from this pair.
void CDlgBillManageGetLevelDelete::SetMobileChange(const QString& oldMobile, const QString& newMobile) {
    m_strOldMobile = oldMobile;
    m_strNewMobile = newMobile;
}

int CDlgBillManageGetLevelDelete::DoModal() {
    // Done here and not in the constructor, because the setters are called in between.
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgBillManageGetLevelDelete::OnInitDialog() {
    m_staticPrompt->setText(m_strPrompt);
    m_editMobile->setText(m_strMobile);
    m_staticMessage->hide();
    setWindowTitle(m_strTitle);
}

bool CDlgBillManageGetLevelDelete::eventFilter(QObject* watched, QEvent* event) {
    // An old error disappears as soon as the user returns to the code field. The event is still
    // passed on, so the field handles its focus as usual.
    if (watched == m_editCode && event->type() == QEvent::FocusIn) m_staticMessage->hide();
    return QDialog::eventFilter(watched, event);
}

void CDlgBillManageGetLevelDelete::ShowMessage(const QString& text) {
    m_staticMessage->setText(text);
    m_staticMessage->show();
}

void CDlgBillManageGetLevelDelete::OnBnClickedGetCode() {
    // The countdown runs whatever the request's outcome.
    m_countdown->Start();
    QString message;
    // The two modes use different requests and sessions. CheckCode must choose by the same mode,
    // so that a code is checked against the session it was requested with.
    const int result = m_nMode == 0
                           ? g_ServiceClient.GetInvMobileCode(g_CurrentUser.uid, m_strMobile, g_DeleteSmsSession, message)
                           : g_ServiceClient.GetMobileCode(m_strMobile, QStringLiteral("6"), m_strSession, message);
    if (result != 0) AppMessageBox(this, message, MB_OK | MB_ICONERROR);
}

// Returns zero when the service accepted the code. Outside mode 0 the one UpdateMobile call both
// submits the code and changes the number, so nothing remains to be done afterwards.
int CDlgBillManageGetLevelDelete::CheckCode(const QString& code, QString& message) {
    if (m_nMode != 0)
        return g_ServiceClient.UpdateMobile(g_CurrentUser.uid, m_strOldMobile, m_strNewMobile, code, m_strSession,
                                            message);
    int seconds = 0;
    const int result = g_ServiceClient.CheckMobileCode(g_DeleteSmsSession, code, seconds, message);
    // The globals change only on success, so a wrong code does not overwrite an earlier code or
    // its remaining time. One second is taken off the time reported: 300 is stored as 299.
    if (result == 0) {
        g_DeleteSmsCode = code;
        g_DeletePermissionSeconds = seconds - 1;
    }
    return result;
}

void CDlgBillManageGetLevelDelete::OnOK() {
    const QString code = m_editCode->text();
    if (code.isEmpty()) return ShowMessage(QStringLiteral("请输入验证码"));
    QString message;
    // A rejected code leaves the dialog open with the service's message below the fields, so the
    // user can type it again or request another.
    if (CheckCode(code, message) != 0) return ShowMessage(message);
    accept();
}
