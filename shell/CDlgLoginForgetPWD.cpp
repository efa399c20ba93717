/*
 * Builds the dialog that replaces a lost password and drives its two service calls. The get-code
 * button sends the mobile number through GetMobileCode; OK runs CheckInput and, if that finds
 * nothing, ForgetPass. Both calls share m_strSession, which nothing else here assigns, so the code
 * request and the reset belong to one dialog object. Failures go to the message line and leave the
 * dialog open.
 */
#include "CDlgLoginForgetPWD.h"

#include "AccountDialogControls.h"
#include "SmsCountdown.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CGdipButton.h>
#include <CServiceClient.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace AccountDialogControls;

CDlgLoginForgetPWD::CDlgLoginForgetPWD(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("忘记密码"));
    auto* grid = new QGridLayout;
    m_editMobile = AddEditRow(grid, IDC_EDIT_MOBILE, "手 机 号:", EditKind::Digits);
    m_editCode = AddEditRow(grid, IDC_EDIT_CODE, "验 证 码:", EditKind::Digits);
    m_btnGetCode = AddGetCodeButton(grid, IDC_BTN_GET_CODE, 1, 2);
    m_editPassword = AddEditRow(grid, IDC_EDIT_PASSWORD, "新 密 码:", EditKind::Password);
    m_editConfirm = AddEditRow(grid, IDC_EDIT_CONFIRM, "确认密码:", EditKind::Password);
    m_staticMessage = MakeMessageLine(this, IDC_STATIC_MESSAGE);
    auto* ok = MakePictureButton(this, IDC_BTN_OK, 479, "确定");
    auto* cancel = MakePictureButton(this, IDC_BTN_CANCEL, 478, "取消");
    StackDialog(this, grid, m_staticMessage, ok, cancel);

    m_countdown = new SmsCountdown(m_btnGetCode, "重新发送(%1s)", 0);
    connect(m_btnGetCode, &QPushButton::clicked, this, &CDlgLoginForgetPWD::OnBnClickedGetCode);
    connect(ok, &QAbstractButton::clicked, this, &CDlgLoginForgetPWD::OnOK);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

int CDlgLoginForgetPWD::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// Each early return hands back a void expression: it shows one text and stops. The countdown
// starts only after the service returned 0, so a failed request does not set it off.
void CDlgLoginForgetPWD::OnBnClickedGetCode() {
    const QString mobile = m_editMobile->text();
    QString message;
    if (mobile.isEmpty()) return m_staticMessage->setText(QStringLiteral(" 请输入手机号！"));
    if (!CAppUtility::IsMobileNumber(mobile, message)) return m_staticMessage->setText(message);
    if (g_ServiceClient.GetMobileCode(mobile, QStringLiteral("2"), m_strSession, message) != 0)
        return m_staticMessage->setText(message);
    m_countdown->Start();
}

// The order decides which message the user sees. With every field empty it asks for the mobile
// number; with only the code missing it asks for the code, which is tested last.
QString CDlgLoginForgetPWD::CheckInput() const {
    const QString mobile = m_editMobile->text();
    const QString password = m_editPassword->text();
    QString message;
    if (mobile.isEmpty()) return QStringLiteral(" 请输入手机号!");
    if (!CAppUtility::IsMobileNumber(mobile, message)) return message;
    if (password.isEmpty()) return QStringLiteral("请输入密码!");
    if (!IsAccountPassword(password)) return QStringLiteral("密码需由6-16位数字,字母,符号(._!@#$&*-)组成!");
    if (m_editConfirm->text() != password) return QStringLiteral("密码不一致!");
    if (m_editCode->text().isEmpty()) return QStringLiteral("请输入验证码!");
    return {};
}

void CDlgLoginForgetPWD::OnOK() {
    QString message = CheckInput();
    // The && keeps ForgetPass from running until the local checks pass; message is empty by then
    // and is reused for the service's own text.
    if (message.isEmpty() && g_ServiceClient.ForgetPass(m_editCode->text(), m_editMobile->text(),
                                                        m_editPassword->text(), m_strSession, message) == 0)
        return accept();
    m_staticMessage->setText(message);
}
