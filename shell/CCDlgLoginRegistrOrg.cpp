/*
 * Builds a sign-up dialog from two tables of field rows and takes the user through two service
 * calls. The get-code button checks the mobile number, requests an SMS code and starts the
 * countdown; OK then sends the fields together with the code. Both calls are given the same
 * m_strSession, which lives as long as the dialog. Fields are not kept as members but looked up by
 * control id, so the tables, the ids and Text must agree.
 */
#include "CCDlgLoginRegistrOrg.h"

#include "AccountDialogControls.h"
#include "SmsCountdown.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CGdipButton.h>
#include <CServiceClient.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace AccountDialogControls;

namespace {

// One input line of a group box. The id is also the key by which Text finds the field later, so it
// must be unique within the dialog.
struct Row {
    int id;
    const char* label;
    int requiredMark;  // the id of its red "*", 0 when optional
    EditKind kind;
};

constexpr Row kCompanyRows[] = {
    {CCDlgLoginRegistrOrg::IDC_EDIT_ORG_NAME, "公司名称:", 1368, EditKind::Text},
    {CCDlgLoginRegistrOrg::IDC_EDIT_DUTY_NO, "税    号:", 1367, EditKind::Text},
    {CCDlgLoginRegistrOrg::IDC_EDIT_ADDRESS, "公司地址:", 0, EditKind::Text},
    {CCDlgLoginRegistrOrg::IDC_EDIT_ORG_MOBILE, "公司电话:", 0, EditKind::Text},
    {CCDlgLoginRegistrOrg::IDC_EDIT_BANK, "开 户 行:", 0, EditKind::Text},
    {CCDlgLoginRegistrOrg::IDC_EDIT_ACCOUNT_NO, "银行账号:", 0, EditKind::Text},
};
constexpr Row kPersonRows[] = {
    {CCDlgLoginRegistrOrg::IDC_EDIT_NAME, "姓   名:", 1369, EditKind::Text},
    {CCDlgLoginRegistrOrg::IDC_EDIT_EMAIL, "邮    箱:", 0, EditKind::Text},
    {CCDlgLoginRegistrOrg::IDC_EDIT_MOBILE, "手 机 号:", 1370, EditKind::Digits},
    {CCDlgLoginRegistrOrg::IDC_EDIT_CODE, "校 验 码:", 1371, EditKind::Digits},
    {CCDlgLoginRegistrOrg::IDC_EDIT_PASSWORD, "密   码:", 1372, EditKind::Password},
    {CCDlgLoginRegistrOrg::IDC_EDIT_CONFIRM, "确认密码:", 1373, EditKind::Password},
};

// Accepts arrays of exactly six rows; a table of another length does not compile until this bound
// is changed. The box is created without a parent and passes to the dialog when its layout takes
// it in.
QGroupBox* MakeGroup(const char* title, const Row (&rows)[6]) {
    auto* group = new QGroupBox(QString::fromUtf8(title));
    auto* grid = new QGridLayout(group);
    for (const Row& row : rows) {
        AddEditRow(grid, row.id, row.label, row.kind);
        if (row.requiredMark == 0) continue;
        // The mark goes into the last grid row, the one AddEditRow has just filled, so it must be
        // placed before the next row is added.
        QLabel* mark = MakeMessageLine(group, row.requiredMark);
        mark->setText(QStringLiteral("*"));
        grid->addWidget(mark, grid->rowCount() - 1, 2);
    }
    return group;
}

}  // namespace

CCDlgLoginRegistrOrg::CCDlgLoginRegistrOrg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("企业账户注册"));
    // The personal group is built first because the get-code button goes into its grid, although
    // it is shown below the company group. The button's row 2 is the place of IDC_EDIT_MOBILE in
    // kPersonRows counted from 0, so moving that entry means changing the 2 too.
    QGroupBox* person = MakeGroup("个人信息", kPersonRows);
    // beside the mobile number
    m_btnGetCode = AddGetCodeButton(static_cast<QGridLayout*>(person->layout()), IDC_BTN_GET_CODE, 2, 3);
    m_staticMessage = MakeMessageLine(this, IDC_STATIC_MESSAGE);
    auto* ok = MakePictureButton(this, IDC_BTN_OK, 498, "注册");
    auto* cancel = MakePictureButton(this, IDC_BTN_CANCEL, 497, "取消");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeGroup("公司信息", kCompanyRows));
    layout->addWidget(person);
    layout->addWidget(m_staticMessage);
    layout->addLayout(buttons);

    m_countdown = new SmsCountdown(m_btnGetCode, "重新发送(%1s)", 0);
    connect(m_btnGetCode, &QPushButton::clicked, this, &CCDlgLoginRegistrOrg::OnBnClickedGetCode);
    connect(ok, &QAbstractButton::clicked, this, &CCDlgLoginRegistrOrg::OnOK);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
}

int CCDlgLoginRegistrOrg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// Searches the dialog's descendants for the object name made from the id, for example "1360" for
// the mobile number. The id must belong to one of the two tables, because a null result would be
// dereferenced.
QString CCDlgLoginRegistrOrg::Text(int id) const {
    return findChild<QLineEdit*>(QString::number(id))->text();
}

void CCDlgLoginRegistrOrg::ShowMessage(const QString& text) {
    m_staticMessage->setText(text);
    m_staticMessage->update();
}

void CCDlgLoginRegistrOrg::OnBnClickedGetCode() {
    const QString mobile = WithoutBlanks(Text(IDC_EDIT_MOBILE));
    QString message;
    if (!CAppUtility::IsMobileNumber(mobile, message)) return ShowMessage(message);
    // An empty text clears what an earlier attempt left on the message line.
    ShowMessage({});
    // Zero is success. On a refusal the method returns before the countdown starts, so the user
    // can ask again at once.
    if (g_ServiceClient.GetAdminMobileCode(mobile, m_strSession, message) != 0) return ShowMessage(message);
    m_countdown->Start();
}

void CCDlgLoginRegistrOrg::OnOK() {
    const QString code = WithoutBlanks(Text(IDC_EDIT_CODE));
    const QString name = WithoutBlanks(Text(IDC_EDIT_NAME));
    const QString password = WithoutBlanks(Text(IDC_EDIT_PASSWORD));
    const QString confirmation = WithoutBlanks(Text(IDC_EDIT_CONFIRM));
    // Tested after WithoutBlanks, so a field that it reduces to nothing counts as empty.
    if (code.isEmpty() || name.isEmpty() || password.isEmpty() || confirmation.isEmpty()) {
        AppMessageBox(this, QStringLiteral("必填项不能为空!"), MB_OK | MB_ICONERROR);
        return;
    }
    if (password != confirmation) return ShowMessage(QStringLiteral("密码不一致,请重新填写!"));
    QString message;
    // Any result but zero keeps the dialog open with the entries in place, so the user can correct
    // them and press OK again.
    if (g_ServiceClient.AdminRegister(WithoutBlanks(Text(IDC_EDIT_ORG_NAME)), WithoutBlanks(Text(IDC_EDIT_DUTY_NO)),
                                      Text(IDC_EDIT_ADDRESS), Text(IDC_EDIT_ORG_MOBILE), Text(IDC_EDIT_BANK),
                                      Text(IDC_EDIT_ACCOUNT_NO), Text(IDC_EDIT_EMAIL),
                                      WithoutBlanks(Text(IDC_EDIT_MOBILE)), code, m_strSession, name, password,
                                      message) != 0)
        return ShowMessage(message);
    AppMessageBox(this, QStringLiteral("注册成功!"), MB_OK);
    accept();
}
