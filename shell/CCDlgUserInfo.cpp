/*
 * Shows the signed-in user's data from g_CurrentUser and sends the editable part to the service.
 * The constructor fills the fields once; OnOK checks the e-mail address, sends the four editable
 * values and closes the dialog only when the service returns zero. Each failure ends on the
 * message line with the dialog still open.
 */
#include "CCDlgUserInfo.h"

#include "AccountDialogControls.h"

#include <AppMessageBox.h>
#include <CGdipButton.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace AccountDialogControls;

CCDlgUserInfo::CCDlgUserInfo(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("个人信息"));
    auto* account = new QGroupBox(QStringLiteral("账户信息"));
    auto* accountGrid = new QGridLayout(account);
    // The read-only fields are filled straight through the returned pointer and not kept, since
    // OnOK never reads them back.
    AddEditRow(accountGrid, IDC_EDIT_NAME, "用 户 名:", EditKind::ReadOnly)->setText(g_CurrentUser.name);
    m_editEmail = AddEditRow(accountGrid, IDC_EDIT_EMAIL, "邮    箱:", EditKind::Text);
    AddEditRow(accountGrid, IDC_EDIT_COMPANY, "所属公司:", EditKind::ReadOnly)->setText(g_CurrentUser.orgName);
    AddEditRow(accountGrid, IDC_EDIT_DEPARTMENT, "所属部门:", EditKind::ReadOnly)->setText(g_CurrentUser.department);
    auto* payee = new QGroupBox(QStringLiteral("报销人账户信息"));
    auto* payeeGrid = new QGridLayout(payee);
    m_editPayee = AddEditRow(payeeGrid, IDC_EDIT_PAYEE, "收 款 人:", EditKind::Text);
    m_editBank = AddEditRow(payeeGrid, IDC_EDIT_BANK, "开 户 行:", EditKind::Text);
    m_editAccountNo = AddEditRow(payeeGrid, IDC_EDIT_ACCOUNT_NO, "银行账号:", EditKind::Text);
    m_editEmail->setText(g_CurrentUser.email);
    m_editPayee->setText(g_CurrentUser.payee);
    m_editBank->setText(g_CurrentUser.openingBank);
    m_editAccountNo->setText(g_CurrentUser.accountNo);

    m_staticMessage = MakeMessageLine(this, IDC_STATIC_MESSAGE);
    auto* ok = MakePictureButton(this, IDC_BTN_OK, 479, "确定");
    auto* cancel = MakePictureButton(this, IDC_BTN_CANCEL, 478, "取消");
    auto* fields = new QVBoxLayout;
    fields->addWidget(account);
    fields->addWidget(payee);
    StackDialog(this, fields, m_staticMessage, ok, cancel);
    connect(ok, &QAbstractButton::clicked, this, &CCDlgUserInfo::OnOK);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

int CCDlgUserInfo::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// The anchored pattern must cover the whole text, so a leading or trailing blank fails. After the
// @ come one label of lower-case letters or digits, an ending of two or three letters and
// optionally a further two-letter one: "ab.cde.fg" passes, "ab.cdef" does not, because its ending
// has four letters. The expression is static and so is built only on the first call.
bool CCDlgUserInfo::IsEmailAddress(const QString& text) {
    static const QRegularExpression rule(QRegularExpression::anchoredPattern(
        QStringLiteral("([0-9A-Za-z\\-_\\.]+)@([0-9a-z]+\\.[a-z]{2,3}(\\.[a-z]{2})?)")));
    return rule.match(text).hasMatch();
}

void CCDlgUserInfo::OnOK() {
    const QString email = m_editEmail->text();
    if (email.isEmpty()) return m_staticMessage->setText(QStringLiteral("请输入邮箱地址!"));
    if (!IsEmailAddress(email)) return m_staticMessage->setText(QStringLiteral("邮箱格式不正确!"));
    QString message;
    // The bank, account number, payee and e-mail are all strings, so the compiler would not notice
    // two of them swapped. Only the e-mail is checked here; the payee fields may go out empty.
    if (g_ServiceClient.UpdateOneInfo(QString::number(g_CurrentUser.uid), m_editBank->text(), m_editAccountNo->text(),
                                      m_editPayee->text(), email, message) != 0)
        return m_staticMessage->setText(message);
    accept();
}
