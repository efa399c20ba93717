/*
 * Edits the six texts of a company and sends them to the service. The table kFields ties each edit
 * to its member, and the constructor, OnInitDialog and ReadTexts all walk it. On "确定" the texts
 * are read, checked and sent; the dialog closes when the call returns 0. The caller sets the
 * texts, m_nSetId and m_nOrgId before DoModal.
 */
#include "CDlgCompanySetCompanyAdd.h"

#include <AccountDialogControls.h>
#include <AppMessageBox.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kMinimumWidth = 380;

// Whether the whole text matches the pattern.
bool MatchesWhole(const QString& text, const char* pattern) {
    // anchoredPattern puts the pattern in a group before anchoring it, so the anchors hold for all
    // alternatives and not just the first and last.
    const QRegularExpression rule(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
    return rule.match(text).hasMatch();
}

}  // namespace

// The order here is the order of the rows on screen. A new text needs an entry here and a line in
// CopyTextsTo.
const CDlgCompanySetCompanyAdd::Field CDlgCompanySetCompanyAdd::kFields[6] = {
    {IDC_EDIT_NAME, "公司名称:", "  请输入公司名称...", &CDlgCompanySetCompanyAdd::m_strOrgName},
    {IDC_EDIT_DUTY_NO, "纳税人识别号:", "  请输入纳税人识别号...", &CDlgCompanySetCompanyAdd::m_strDutyNo},
    {IDC_EDIT_ADDRESS, "公司地址:", "  请输入公司地址...", &CDlgCompanySetCompanyAdd::m_strAddress},
    {IDC_EDIT_PHONE, "公司电话:", "  请输入公司电话...", &CDlgCompanySetCompanyAdd::m_strPhone},
    {IDC_EDIT_BANK, "开 户 行:", "  请输入开户行...", &CDlgCompanySetCompanyAdd::m_strOpeningBank},
    {IDC_EDIT_ACCOUNT, "开户行账号:", "  请输入账号...", &CDlgCompanySetCompanyAdd::m_strAccountNo},
};

CDlgCompanySetCompanyAdd::CDlgCompanySetCompanyAdd(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(IDD));
    setWindowTitle(Text("新增企业信息"));
    auto* grid = new QGridLayout;
    for (const Field& field : kFields) {
        QLineEdit* edit =
            AccountDialogControls::AddEditRow(grid, field.id, field.label, AccountDialogControls::EditKind::Text);
        edit->setPlaceholderText(Text(field.cue));
        connect(edit, &QLineEdit::textChanged, this, &CDlgCompanySetCompanyAdd::OnTextEdited);
    }
    m_staticStatus = AccountDialogControls::MakeMessageLine(this, IDC_STATIC_STATUS);
    auto* confirm = new QPushButton(Text("确定"));
    confirm->setObjectName(QString::number(IDC_BTN_OK));
    auto* cancel = new QPushButton(Text("取消"));
    cancel->setObjectName(QString::number(IDC_BTN_CANCEL));
    AccountDialogControls::StackDialog(this, grid, m_staticStatus, confirm, cancel);
    connect(confirm, &QPushButton::clicked, this, &CDlgCompanySetCompanyAdd::OnBnClickedOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(kMinimumWidth);
}

int CDlgCompanySetCompanyAdd::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgCompanySetCompanyAdd::OnInitDialog() {
    for (const Field& field : kFields)
        if (!(this->*field.member).isEmpty()) GetDlgItem<QLineEdit>(field.id)->setText(this->*field.member);
    // The title goes by the name, but OnBnClickedOk chooses between saving and updating by
    // m_nOrgId, so a caller changing a company has to set both.
    if (!m_strOrgName.isEmpty()) setWindowTitle(Text("修改企业信息"));
}

void CDlgCompanySetCompanyAdd::SetStatus(const QString& text) {
    // Each new status starts out as not being a refusal of the checks; OnBnClickedOk marks it as
    // one afterwards.
    m_strShownRefusal.clear();
    m_strStatus = text;
    m_staticStatus->setText(text);
}

// The first failing check decides the text. Name and tax number are required; the others are
// optional, and telephone and account number are checked only when filled in.
QString CDlgCompanySetCompanyAdd::CheckInput() const {
    if (m_strOrgName.isEmpty()) return Text("请输入公司名称!");
    if (m_strDutyNo.isEmpty()) return Text("请输入纳税人识别号!");
    if (!MatchesWhole(m_strDutyNo, "[A-Za-z0-9]{15}|[A-Za-z0-9]{17}|[A-Za-z0-9]{18}|[A-Za-z0-9]{20}"))
        return Text("纳税人识别号格式不正确!");
    // An area code of 3 or 4 digits with a hyphen may come before 7 or 8 digits: "012-3456789" and
    // "3456789" both pass, "12-3456789" does not.
    if (!m_strPhone.isEmpty() && !MatchesWhole(m_strPhone, "(\\d{3,4}-)?\\d{7,8}")) return Text("联系电话格式不正确！");
    if (!m_strAccountNo.isEmpty() && !MatchesWhole(m_strAccountNo, "[0-9]*")) return Text("账号格式不正确！");
    return {};
}

void CDlgCompanySetCompanyAdd::CopyTextsTo(OrgInfo& company) const {
    company.orgName = m_strOrgName;
    company.dutyNo = m_strDutyNo;
    company.address = m_strAddress;
    company.mobile = m_strPhone;
    company.openingBank = m_strOpeningBank;
    company.accountNo = m_strAccountNo;
}

void CDlgCompanySetCompanyAdd::ReadTexts() {
    for (const Field& field : kFields) this->*field.member = GetDlgItem<QLineEdit>(field.id)->text();
}

// A refusal of the checks goes once its cause is mended; the service's
// message stays until the next "确定".
void CDlgCompanySetCompanyAdd::OnTextEdited() {
    // Also covers OnInitDialog, whose setText calls arrive here one by one: reading all the edits
    // then would blank the members not shown yet.
    if (m_strShownRefusal.isEmpty()) return;
    ReadTexts();
    // Any other result clears the line, even a different refusal. Once the missing name is typed,
    // a missing tax number is not reported until the next "确定".
    if (CheckInput() != m_strShownRefusal) SetStatus(QString());
}

void CDlgCompanySetCompanyAdd::OnBnClickedOk() {
    ReadTexts();
    const QString refusal = CheckInput();
    if (!refusal.isEmpty()) {
        SetStatus(refusal);
        // Must follow SetStatus, which clears it.
        m_strShownRefusal = refusal;
        return;
    }
    OrgInfo company;
    company.setId = m_nSetId;
    company.orgId = m_nOrgId;
    CopyTextsTo(company);
    QString message;
    // -1 stands for a company without an id yet, which is saved as new; any other id is updated.
    const int result = m_nOrgId == -1 ? g_ServiceClient.SaveOrgSetups(company, g_CurrentUser.uid, message)
                                      : g_ServiceClient.UpdOrgSetups(company, g_CurrentUser.uid, message);
    if (result != 0) return SetStatus(message);
    // Taken back from the record, so an id the call has filled in reaches the caller.
    m_nOrgId = company.orgId;
    accept();
}
