/*
 * Gives a whole selection of members the same superior and the same level in one request.
 * OnInitDialog has the pool rebuild the chain and fills the superior box from it. Each pick there
 * runs OnCbnSelchangeSuperior, which keeps the member in m_pSuperior and enables the level box
 * only once that member's chain has passed its checks. OnBnClickedOk sends m_pSuperior together
 * with the level row, so it depends on the pick having been handled first.
 */
#include "CDialogApprovalBatchManagement.h"

#include "ApprovalChain.h"

#include <AccountDialogControls.h>
#include <CDropComboBox.h>

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kTopExaminer = -1;

// A red "*" before a field that must be filled.
QLabel* MakeMark(int id) {
    QLabel* mark = AccountDialogControls::MakeMessageLine(nullptr, id);
    mark->setText(QStringLiteral("*"));
    return mark;
}

QLabel* MakeLabel(int id, const char* text) {
    auto* label = new QLabel(Text(text));
    label->setObjectName(QString::number(id));
    return label;
}

}  // namespace

CDialogApprovalBatchManagement::CDialogApprovalBatchManagement(CApprovalUserPool* pool, const QList<int>& chosenUids,
                                                               QWidget* parent)
    : ChainChangeDialog(IDD, IDC_EDIT_CUE, pool, parent), m_vecChosen(chosenUids) {
    setWindowTitle(Text("批量编辑"));
    m_comboSuperior = new CDropComboBox;
    m_comboSuperior->setObjectName(QString::number(IDC_COMBO_SUPERIOR));
    m_comboSuperior->setMinimumWidth(200);
    m_comboLevel = new QComboBox;
    m_comboLevel->setObjectName(QString::number(IDC_COMBO_LEVEL));
    m_pFields->addWidget(MakeMark(IDC_STATIC_SUPERIOR_MARK), 0, 0);
    m_pFields->addWidget(MakeLabel(IDC_STATIC_SUPERIOR, "直属上级："), 0, 1);
    m_pFields->addWidget(m_comboSuperior, 0, 2);
    m_pFields->addWidget(MakeMark(IDC_STATIC_LEVEL_MARK), 1, 0);
    m_pFields->addWidget(MakeLabel(IDC_STATIC_LEVEL, "审批级数："), 1, 1);
    m_pFields->addWidget(m_comboLevel, 1, 2);
    connect(m_comboSuperior, &CDropComboBox::CBN_SELCHANGE, this,
            &CDialogApprovalBatchManagement::OnCbnSelchangeSuperior);
}

void CDialogApprovalBatchManagement::OnInitDialog() {
    m_editCue->setPlaceholderText(Text("请输入已经在审批关系中的人员姓名"));
    DisableLevels();
    TreeUserPtr root;
    TreeUserList outsiders;
    // root stays null when the pool has no top approver. The outsiders have to be collected for
    // the call but are not used here.
    m_pPool->BuildTree(root, outsiders);
    m_comboSuperior->AddStrings(SuperiorNames(root, [this](const TreeUserPtr& user) { return IsChosen(user); }));
    m_comboSuperior->setPlaceholderText(Text("请选择直属上级"));
}

void CDialogApprovalBatchManagement::DisableLevels() {
    m_comboLevel->clear();
    m_comboLevel->setPlaceholderText(Text("请选择审批等级"));
    m_comboLevel->setEnabled(false);
}

// Levels 0 up to one more than the superior's approvers, for a superior
// under the top approver that is neither a chosen member nor below one.
void CDialogApprovalBatchManagement::OnCbnSelchangeSuperior() {
    const int chosen = m_comboSuperior->GetCurSel();
    m_pSuperior = m_pPool->FindUserByName(chosen < 0 ? QString() : m_comboSuperior->GetLBText(chosen), false);
    DisableLevels();
    SetStatus({});
    if (!m_pSuperior) return;
    const TreeUserList approvers = ApproversOf(m_pSuperior);
    // A superior with two approvers above it gets levels 0 to 3.
    m_comboLevel->addItems(LevelNames(m_pSuperior));
    // The approvers run from the nearest one upwards, so the last ends the chain. A superior
    // without approvers is its own chain end, which lets the top approver itself be picked.
    const TreeUserPtr& chainEnd = approvers.isEmpty() ? m_pSuperior : approvers.last();
    if (chainEnd->leaderId != kTopExaminer) {
        m_comboLevel->clear();
        return SetStatus(Text("当前领导不在审批关系内"));
    }
    // Hanging a chosen member below itself or below its own subordinate would close the chain into
    // a loop.
    const bool belowChosen =
        IsChosen(m_pSuperior) || std::any_of(approvers.cbegin(), approvers.cend(), [this](const TreeUserPtr& user) {
            return IsChosen(user);
        });
    if (belowChosen) return SetStatus(Text("直属上级不能为选中员工下属或自己"));
    m_comboLevel->setEnabled(true);
}

void CDialogApprovalBatchManagement::OnBnClickedOk() {
    if (m_comboSuperior->GetCurSel() < 0 || !m_pSuperior) return SetStatus(Text("请选择直属上级"));
    const int level = m_comboLevel->currentIndex();
    if (level < 0) return SetStatus(Text("请选择审批等级"));
    // The row index is the level itself, as the entries start at 0. The two zeros fill the pair of
    // uids that only the replacement of an approver uses.
    SendChange(m_vecChosen, 0, 0, m_pSuperior->uid, level);
}
