/*
 * Runs the activation dialog, in which a mobile number and SMS code are exchanged for the
 * account's details before a password is set. CheckCode is reached in two ways: from OnCodeChanged
 * as soon as the code has six characters, and again from OnBnClickedActivate before Register. The
 * code request and both checks share m_strSession, so they must happen in the same dialog object.
 * Every failure ends in the message line and leaves the dialog open.
 */
#include "CDlgLoginRegisterUser.h"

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

CDlgLoginRegisterUser::CDlgLoginRegisterUser(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("激活账号"));
    auto* grid = new QGridLayout;
    m_editMobile = AddEditRow(grid, IDC_EDIT_MOBILE, "手 机 号:", EditKind::Digits);
    m_editCode = AddEditRow(grid, IDC_EDIT_CODE, "验 证 码:", EditKind::Digits);
    m_btnGetCode = AddGetCodeButton(grid, IDC_BTN_GET_CODE, 1, 2);
    m_editCompany = AddEditRow(grid, IDC_EDIT_COMPANY, "公司名称: ", EditKind::ReadOnly);
    m_editName = AddEditRow(grid, IDC_EDIT_NAME, "姓    名:", EditKind::ReadOnly);
    m_editEmail = AddEditRow(grid, IDC_EDIT_EMAIL, "邮    箱:", EditKind::Text);
    m_editPassword = AddEditRow(grid, IDC_EDIT_PASSWORD, "密    码:", EditKind::Password);
    m_editConfirm = AddEditRow(grid, IDC_EDIT_CONFIRM, "确认密码:", EditKind::Password);
    m_staticMessage = MakeMessageLine(this, IDC_STATIC_MESSAGE);
    auto* activate = MakePictureButton(this, IDC_BTN_ACTIVATE, 496, "激活");
    auto* cancel = MakePictureButton(this, IDC_BTN_CANCEL, 497, "取消");
    StackDialog(this, grid, m_staticMessage, activate, cancel);

    m_countdown = new SmsCountdown(m_btnGetCode, "重新发送(%1s)", 0);
    connect(m_btnGetCode, &QPushButton::clicked, this, &CDlgLoginRegisterUser::OnBnClickedGetCode);
    connect(m_editCode, &QLineEdit::textChanged, this, &CDlgLoginRegisterUser::OnCodeChanged);
    connect(activate, &QAbstractButton::clicked, this, &CDlgLoginRegisterUser::OnBnClickedActivate);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

int CDlgLoginRegisterUser::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CDlgLoginRegisterUser::ShowMessage(const QString& text) { m_staticMessage->setText(text); }

// A malformed number gets a fixed text here, not the one IsMobileNumber supplies. The countdown is
// left alone unless the service returned 0.
void CDlgLoginRegisterUser::OnBnClickedGetCode() {
    const QString mobile = WithoutBlanks(m_editMobile->text());
    QString message;
    if (mobile.isEmpty()) return ShowMessage(QStringLiteral("请输入手机号！"));
    if (!CAppUtility::IsMobileNumber(mobile, message)) return ShowMessage(QStringLiteral("手机号格式不正确!"));
    if (g_ServiceClient.GetMobileCode(mobile, QStringLiteral("1"), m_strSession, message) != 0)
        return ShowMessage(message);
    m_countdown->Start();
}

// Runs on every edit of the code field, but five characters do nothing and the sixth triggers the
// service check. Focus moves on to the password only if the check succeeds; otherwise the cursor
// stays with the code.
void CDlgLoginRegisterUser::OnCodeChanged(const QString& code) {
    if (code.size() == 6 && CheckCode()) m_editPassword->setFocus();
}

bool CDlgLoginRegisterUser::CheckCode() {
    const QString mobile = WithoutBlanks(m_editMobile->text());
    const QString code = WithoutBlanks(m_editCode->text());
    if (mobile.isEmpty() || code.isEmpty()) {
        ShowMessage(QStringLiteral("请输入手机号或验证码!"));
        return false;
    }
    // The reply is collected in locals first, so a refused code leaves the company, name and
    // e-mail fields as they were.
    QString company, name, email, message;
    if (g_ServiceClient.CheckCode(mobile, code, m_strSession, company, name, email, message) != 0) {
        ShowMessage(message);
        return false;
    }
    m_editCompany->setText(company);
    m_editName->setText(name);
    m_editEmail->setText(email);
    return true;
}

// The pattern is tested before the confirmation, so a malformed password is reported as such even
// when both entries agree.
QString CDlgLoginRegisterUser::CheckPasswords(const QString& password, const QString& confirmation) const {
    if (password.isEmpty()) return QStringLiteral("请输入密码信息!");
    if (!IsAccountPassword(password)) return QStringLiteral("密码需由6-16位数字,字母,符号(._!@#$&*-)组成!");
    if (confirmation != password) return QStringLiteral("密码不一致!");
    return {};
}

void CDlgLoginRegisterUser::OnBnClickedActivate() {
    const QString mobile = WithoutBlanks(m_editMobile->text());
    const QString password = WithoutBlanks(m_editPassword->text());
    const QString confirmation = WithoutBlanks(m_editConfirm->text());
    QString message;
    if (mobile.isEmpty()) return ShowMessage(QStringLiteral("请输入手机号!"));
    if (!CAppUtility::IsMobileNumber(mobile, message)) return ShowMessage(message);
    // The code is checked again because the button can be pressed without a successful check in
    // OnCodeChanged, or after the number was edited. The text set here replaces the one CheckCode
    // has just shown in the same label.
    if (!CheckCode()) return ShowMessage(QStringLiteral("请输入有效验证码"));
    // message is reused: it takes the result of the local password checks, and only if that is
    // empty does it go on to Register.
    message = CheckPasswords(password, confirmation);
    if (!message.isEmpty()) return ShowMessage(message);
    if (g_ServiceClient.Register(mobile, password, m_editEmail->text(), message) != 0) return ShowMessage(message);
    accept();
}
