/*
 * Runs one name box in two roles, naming the top approver or swapping one approver for another,
 * with IsReplacing choosing texts, offered names and request. SetMode has to come before
 * OnInitDialog, which reads the mode and the replaced member to fill the box. OnBnClickedOk works
 * from the box's text and looks the name up in the whole pool, so it tests the result again
 * instead of relying on what was offered.
 */
#include "CDialogApprovalSetTopExaminer.h"

#include "ApprovalChain.h"

#include <CDropComboBox.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kTopExaminer = -1;

}  // namespace

CDialogApprovalSetTopExaminer::CDialogApprovalSetTopExaminer(CApprovalUserPool* pool, QWidget* parent)
    : ChainChangeDialog(IDD, IDC_EDIT_CUE, pool, parent) {
    m_staticUser = new QLabel;
    m_staticUser->setObjectName(QString::number(IDC_STATIC_USER));
    m_comboUser = new CDropComboBox;
    m_comboUser->setObjectName(QString::number(IDC_COMBO_USER));
    m_comboUser->setMinimumWidth(200);
    m_pFields->addWidget(m_staticUser, 0, 0);
    m_pFields->addWidget(m_comboUser, 0, 1);
}

void CDialogApprovalSetTopExaminer::SetMode(int mode, int uid) {
    m_nMode = mode;
    // Empty when the pool has no such uid; OnBnClickedOk then refuses the replacement.
    m_pReplaced = m_pPool->FindUserById(uid);
}

void CDialogApprovalSetTopExaminer::OnInitDialog() {
    m_staticUser->setText(Text(IsReplacing() ? "审批者：" : "最高审批者："));
    m_editCue->setPlaceholderText(Text(IsReplacing() ? "请输入替换审批者姓名" : "请输入最高审批者姓名"));
    setWindowTitle(Text(IsReplacing() ? "替换审批者" : "管理设置"));
    m_comboUser->AddStrings(OfferedNames());
    m_comboUser->setPlaceholderText(Text(IsReplacing() ? "请输入替换审批者姓名" : "请设置最高审批者"));
}

QStringList CDialogApprovalSetTopExaminer::OfferedNames() const {
    TreeUserList leftOut;
    if (IsReplacing() && m_pReplaced) {
        leftOut = ApproversOf(m_pReplaced);
        leftOut.append(m_pReplaced);
    }
    QStringList names;
    for (const TreeUserPtr& user : m_pPool->GetUsers()) {
        // If A is the top, B reports to A and C to B, replacing C leaves out A, B and C.
        if (IsReplacing() && (user->leaderId == kTopExaminer || leftOut.contains(user))) continue;
        names.append(user->name);
    }
    return names;
}

void CDialogApprovalSetTopExaminer::OnBnClickedOk() {
    SetStatus({});
    const QString name = m_comboUser->GetWindowText();
    if (name.isEmpty()) return SetStatus(Text(IsReplacing() ? "请填写替换审批者姓名" : "请填写最高审批者姓名"));
    const TreeUserPtr found = m_pPool->FindUserByName(name, true);
    if (!found) return SetStatus(Text("审批者不在审批流程中，请重新设置"));
    // The top approver is set by giving the member -1 as its superior's uid, with level 0.
    if (!IsReplacing()) return SendChange({found->uid}, 0, 0, kTopExaminer, 0);
    // A member to replace that the pool no longer holds cannot be replaced.
    if (!m_pReplaced) return SetStatus(Text("审批者不在审批流程中，请重新设置"));
    if (found->uid == m_pReplaced->uid) return SetStatus(Text("与被替换人姓名一致"));
    if (found->leaderId == kTopExaminer) return SetStatus(Text("替换人不能为最高审批者"));
    // The newcomer's uid goes first, the replaced one's second. The newcomer is sent with the
    // level of the member it replaces.
    SendChange({}, found->uid, m_pReplaced->uid, 0, m_pReplaced->level);
}
