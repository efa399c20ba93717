/*
 * Shows one member's data and turns the state of the form into at most one change request. SetUser
 * must supply the pool and the member before OnInitDialog, because the constructor passes no pool
 * to the base class. Picking a superior refills the levels, while ticking the top box locks both
 * boxes. OnBnClickedOk then goes to SendTopApprover or SendSuperior, which compare the input with
 * the member's present place and close without a request when nothing has changed.
 */
#include "CDlgSysManageApprovalUserDetailed.h"

#include "ApprovalChain.h"

#include <CDropComboBox.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kTopExaminer = -1;

QLabel* MakeLabel(int id, const char* text = "") {
    auto* label = new QLabel(Text(text));
    // Id 0 marks a plain caption that is not looked up later.
    if (id != 0) label->setObjectName(QString::number(id));
    return label;
}

}  // namespace

CDlgSysManageApprovalUserDetailed::CDlgSysManageApprovalUserDetailed(QWidget* parent)
    : ChainChangeDialog(IDD, IDC_EDIT_CUE, nullptr, parent) {
    setWindowTitle(Text("员工信息"));
    const struct {
        const char* caption;
        int id;
    } personal[] = {{"姓名：", IDC_STATIC_NAME},
                    {"手机号：", IDC_STATIC_MOBILE},
                    {"所属公司：", IDC_STATIC_COMPANY},
                    {"所属部门：", IDC_STATIC_DEPARTMENT}};
    // Counts the rows as they are filled: personal data in 0 to 3, superior in 4, level in 5 and
    // the top box in 6.
    int row = 0;
    for (const auto& field : personal) {
        m_pFields->addWidget(MakeLabel(0, field.caption), row, 0);
        m_pFields->addWidget(MakeLabel(field.id), row++, 1);
    }
    QLabel* email = MakeLabel(IDC_STATIC_EMAIL);  // the template's e-mail text, never shown
    email->setParent(this);
    email->hide();
    m_comboSuperior = new CDropComboBox(nullptr, true);
    m_comboSuperior->setObjectName(QString::number(IDC_COMBO_SUPERIOR));
    m_comboSuperior->setMinimumWidth(200);
    m_comboLevel = new QComboBox;
    m_comboLevel->setObjectName(QString::number(IDC_COMBO_LEVEL));
    m_checkTop = new QCheckBox(Text("设为最高审批者"));
    m_checkTop->setObjectName(QString::number(IDC_CHECK_TOP));
    m_pFields->addWidget(MakeLabel(IDC_STATIC_SUPERIOR, "直属上级："), row, 0);
    m_pFields->addWidget(m_comboSuperior, row++, 1);
    m_pFields->addWidget(MakeLabel(IDC_STATIC_LEVEL, "审批等级："), row, 0);
    m_pFields->addWidget(m_comboLevel, row++, 1);
    m_pFields->addWidget(m_checkTop, row, 1);
    connect(m_comboSuperior, &CDropComboBox::CBN_SELCHANGE, this,
            &CDlgSysManageApprovalUserDetailed::OnCbnSelchangeSuperior);
    connect(m_checkTop, &QCheckBox::toggled, this, &CDlgSysManageApprovalUserDetailed::OnBnClickedTop);
}

void CDlgSysManageApprovalUserDetailed::SetUser(CApprovalUserPool* pool, int uid) {
    m_pPool = pool;
    // Empty when the uid is not in the pool. Superior() dereferences m_user, so code that calls it
    // has to run behind a check for this.
    m_user = pool->FindUserById(uid);
}

void CDlgSysManageApprovalUserDetailed::OnInitDialog() {
    m_editCue->hide();
    m_editCue->setPlaceholderText(Text("请输入直属上级姓名"));
    if (!m_user) return SetStatus(Text("未找到当前员工"));
    GetDlgItem<QLabel>(IDC_STATIC_NAME)->setText(m_user->name);
    GetDlgItem<QLabel>(IDC_STATIC_MOBILE)->setText(m_user->mobile);
    GetDlgItem<QLabel>(IDC_STATIC_COMPANY)->setText(m_user->orgName);
    GetDlgItem<QLabel>(IDC_STATIC_DEPARTMENT)->setText(m_user->deptName);
    if (m_user->leaderId == kTopExaminer) return ShowAsTopApprover();

    m_checkTop->setChecked(false);
    // Becoming the top approver is sent as a replacement of the present one, so there has to be
    // one.
    m_checkTop->setEnabled(m_pPool->FindTopExaminerIndex() >= 0);
    TreeUserPtr root;
    TreeUserList outsiders;
    // Comes before Superior() is read, because BuildTree sets the parent links of the members in
    // the chain.
    m_pPool->BuildTree(root, outsiders);
    m_comboSuperior->AddStrings(SuperiorNames(root, [this](const TreeUserPtr& user) { return user == m_user; }));
    m_comboSuperior->setPlaceholderText(Text("请选择直属上级姓名"));
    m_comboLevel->setPlaceholderText(Text("请选择审批等级"));
    const TreeUserPtr superior = Superior();
    if (!superior) return m_comboLevel->setEnabled(false);
    m_comboSuperior->SetCurSel(m_comboSuperior->findText(superior->name));
    FillLevels(superior);
    // The levels start at 0, so the member's level is also its row.
    m_comboLevel->setCurrentIndex(m_user->level);
}

// Only the personal data and the buttons: the layout moves the buttons up
// into the rows left empty and the dialog shrinks to match.
void CDlgSysManageApprovalUserDetailed::ShowAsTopApprover() {
    // The boxes hidden here were never filled, so OK ends in the empty-name branch of
    // SendSuperior.
    for (int id : std::initializer_list<int>{IDC_CHECK_TOP, IDC_COMBO_SUPERIOR, IDC_COMBO_LEVEL, int(IDC_STATIC_STATUS), IDC_STATIC_SUPERIOR,
                   IDC_STATIC_LEVEL})
        GetDlgItem<QWidget>(id)->hide();
}

// Only adds entries, so the box must be empty: OnCbnSelchangeSuperior clears it first, and
// OnInitDialog fills it once.
void CDlgSysManageApprovalUserDetailed::FillLevels(const TreeUserPtr& superior) {
    m_comboLevel->addItems(LevelNames(superior));
}

void CDlgSysManageApprovalUserDetailed::OnCbnSelchangeSuperior() {
    const int chosen = m_comboSuperior->GetCurSel();
    const TreeUserPtr found = m_pPool->FindUserByName(chosen < 0 ? QString() : m_comboSuperior->GetLBText(chosen), false);
    m_comboLevel->clear();
    m_comboLevel->setEnabled(bool(found));
    if (!found) return;
    FillLevels(found);
    // The present level is preselected only for the present superior. For another one the row is
    // -1, so that SendSuperior asks for a level instead of carrying the old one over.
    m_comboLevel->setCurrentIndex(found == Superior() ? m_user->level : -1);
}

void CDlgSysManageApprovalUserDetailed::OnBnClickedTop(bool checked) {
    m_comboSuperior->setEnabled(!checked);
    m_comboLevel->setEnabled(!checked);
}

void CDlgSysManageApprovalUserDetailed::OnBnClickedOk() {
    // With no member there is nothing to send, so OK just closes the dialog.
    if (!m_user) return accept();
    if (m_checkTop->isChecked()) return SendTopApprover();
    SendSuperior();
}

void CDlgSysManageApprovalUserDetailed::SendTopApprover() {
    const int top = m_pPool->FindTopExaminerIndex();
    if (top < 0) return;  // the box is disabled without a top approver
    const TreeUserPtr current = m_pPool->GetUsers()[top];
    if (current == m_user) return reject();
    // The member takes over the present top approver's place and level, in the same form of
    // request as replacing an approver.
    SendChange({}, m_user->uid, current->uid, 0, current->level);
}

void CDlgSysManageApprovalUserDetailed::SendSuperior() {
    const QString name = m_comboSuperior->GetWindowText();
    const TreeUserPtr superior = Superior();
    const int level = m_comboLevel->currentIndex();
    // An emptied name takes the member out of the chart, sent as superior 0 and level 0. A member
    // that had no superior is already out, so nothing is sent.
    if (name.isEmpty()) {
        if (!superior) return reject();
        return SendChange({m_user->uid}, 0, 0, 0, 0);
    }
    if (name == m_user->name) return SetStatus(Text("直属上级不能为当前员工"));
    // Both must match to count as unchanged: the same superior with level 2 instead of 1 is still
    // sent.
    if (superior && name == superior->name && level == m_user->level) return reject();
    if (level < 0) return SetStatus(Text("请选择审批等级"));
    // The name comes from the box's text, not from a row, so it may match nobody who qualifies as
    // a superior.
    const TreeUserPtr found = m_pPool->FindUserByName(name, false);
    if (!found) return SetStatus(Text("直属上级不在审批流程内"));
    SendChange({m_user->uid}, 0, 0, found->uid, level);
}
