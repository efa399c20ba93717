/*
 * Lets a signed-in user change the password by giving the old one and the new one twice. The
 * caller sets m_strAccount before DoModal, which copies it into the read-only field; OnOK sends
 * the member itself, not the field's text. The dialog closes with success only after ChangePwd
 * returned 0.
 */
#include "CDlgToobarChangePWD.h"

#include "AccountDialogControls.h"

#include <AppMessageBox.h>
#include <CGdipButton.h>
#include <CServiceClient.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace AccountDialogControls;

CDlgToobarChangePWD::CDlgToobarChangePWD(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("修改密码"));
    auto* grid = new QGridLayout;
    m_editAccount = AddEditRow(grid, IDC_EDIT_ACCOUNT, "账    号:", EditKind::ReadOnly);
    m_editOld = AddEditRow(grid, IDC_EDIT_OLD, "旧 密 码:", EditKind::Password);
    m_editNew = AddEditRow(grid, IDC_EDIT_NEW, "新 密 码:", EditKind::Password);
    m_editConfirm = AddEditRow(grid, IDC_EDIT_CONFIRM, "确认密码:", EditKind::Password);
    m_staticMessage = MakeMessageLine(this, IDC_STATIC_MESSAGE);
    auto* ok = MakePictureButton(this, IDC_BTN_OK, 479, "确定");
    auto* cancel = MakePictureButton(this, IDC_BTN_CANCEL, 478, "取消");
    StackDialog(this, grid, m_staticMessage, ok, cancel);
    connect(ok, &QAbstractButton::clicked, this, &CDlgToobarChangePWD::OnOK);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

int CDlgToobarChangePWD::DoModal() {
    m_editAccount->setText(m_strAccount);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// Returns the first failure, or an empty text. The old password is tested only for being present
// and different; the pattern applies to the new one alone. If the same well-formed password is
// typed in all three fields, the comparison with the old one stops it.
QString CDlgToobarChangePWD::CheckPasswords(const QString& oldPassword, const QString& newPassword,
                                            const QString& confirmation) const {
    if (oldPassword.isEmpty()) return QStringLiteral("请输入旧密码!");
    if (newPassword.isEmpty()) return QStringLiteral("请输入新密码!");
    if (!IsAccountPassword(newPassword)) return QStringLiteral("新密码需由6-16位数字,字母,符号(._!@#$&*-)组成!");
    if (newPassword == oldPassword) return QStringLiteral("新密码不能与旧密码一致!");
    if (confirmation != newPassword) return QStringLiteral("新密码不一致!");
    return {};
}

void CDlgToobarChangePWD::OnOK() {
    const QString oldPassword = m_editOld->text();
    const QString newPassword = m_editNew->text();
    QString message = CheckPasswords(oldPassword, newPassword, m_editConfirm->text());
    // ChangePwd runs only if the local checks left message empty; otherwise their text goes
    // straight to the message line.
    if (message.isEmpty() && g_ServiceClient.ChangePwd(m_strAccount, oldPassword, newPassword, message) == 0)
        return accept();
    m_staticMessage->setText(message);
}
