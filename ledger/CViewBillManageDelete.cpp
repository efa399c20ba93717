// Deleting ledger invoices: the selection across pages, or a month or day
// of the time tree with its menu. A deletion needs the administrator's SMS
// code; the service then grants a number of seconds in which further
// deletions need only a confirmation.
#include "CViewBillManage.h"

#include <AppMessageBox.h>
#include <CDlgBillManageGetLevelDelete.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kReimbursementInput = 2;
constexpr int kDeletePermissionTickMs = 1000;

}  // namespace

QString CViewBillManage::DeleteWarning(const QList<InvoiceInfo>& concerned) {
    const bool reimbursement = std::any_of(concerned.cbegin(), concerned.cend(), [](const InvoiceInfo& invoice) {
        return invoice.inputType == kReimbursementInput;
    });
    return reimbursement ? Text("存在报销发票,删除将关联报销单中所有发票一并删除,请谨慎操作！")
                         : Text("请谨慎执行删除操作,发票删除后,难以恢复！");
}

// Within the granted seconds a confirmation suffices; otherwise the SMS
// dialog, whose acceptance starts the countdown.
bool CViewBillManage::ObtainDeletePermission(const QString& warning) {
    if (g_DeletePermissionSeconds > 0) return AppMessageBox(this, warning, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
    QString mobile, message;
    g_ServiceClient.GetMobile(g_CurrentUser.orgId, mobile, message);
    CDlgBillManageGetLevelDelete dialog;
    dialog.SetPrompt(warning);
    dialog.SetMobile(mobile);
    dialog.SetMode(0, Text("获得删除权限界面"));
    if (dialog.DoModal() != IDOK) return false;
    m_timers.SetTimer(kTimerDeletePermission, kDeletePermissionTickMs);
    return true;
}

void CViewBillManage::OnBnClickedDelete() {
    if (m_vecSelected.isEmpty()) {
        AppMessageBox(this, Text("请选择删除数据!"), MB_ICONERROR);
        return;
    }
    const QString warning = DeleteWarning(m_vecSelected.Invoices());
    QList<int> ids;
    for (const InvoiceInfo& invoice : m_vecSelected.Invoices()) ids.append(invoice.id);
    if (!ObtainDeletePermission(warning)) return;
    QString message;
    if (g_ServiceClient.DeleteInvoices(g_CurrentUser.uid, ids, g_DeleteSmsCode, g_DeleteSmsSession, message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    ReloadTimeTreeAndList();
    m_vecSelected.Clear();
    AppMessageBox(this, Text("删除完毕!"), MB_ICONINFORMATION);
}

// A hit on a node's icon or label selects it (which lists its invoices);
// every node but the root then offers its menu, a company no deletion.
void CViewBillManage::OnNMRClickTimeTree(const QPoint& globalPos) {
    unsigned flags = 0;
    QTreeWidgetItem* hit = m_treeTime.HitTest(m_treeTime.viewport()->mapFromGlobal(globalPos), &flags);
    if (hit == nullptr || (flags & CTreeCtrl::TVHT_ONITEM) == 0) return;
    m_treeTime.SelectItem(hit);
    const int level = CTreeCtrl::LevelOf(m_treeTime.GetSelectedItem());
    if (level <= 1 || !rect().contains(mapFromGlobal(globalPos))) return;
    QMenu menu(Text("发票管理"), this);
    QAction* exportNode = menu.addAction(Text("导出"));
    QAction* deleteNode = level == 2 ? nullptr : menu.addAction(Text("删除"));
    QAction* chosen = menu.exec(globalPos);
    if (chosen == nullptr) return;
    if (chosen == exportNode) OnExportTimeNode();
    if (chosen == deleteNode) OnDeleteTimeNode();
}

// The scope of the deletion comes from the node's texts, the company from
// the view's scope.
void CViewBillManage::OnDeleteTimeNode() {
    QTreeWidgetItem* node = m_treeTime.GetSelectedItem();
    const int level = CTreeCtrl::LevelOf(node);
    if (level <= 1) {
        AppMessageBox(this, Text("禁止全部删除操作！"), MB_ICONERROR);
        return;
    }
    QString year, month, day;
    const QString text = node->text(0);
    if (level == 3) {
        year = text.left(4);
        month = text.mid(5, text.size() - 6);
    } else if (level == 4) {
        year = node->parent()->text(0).left(4);
        month = text.section(QLatin1Char('.'), 0, 0);
        day = text.section(QLatin1Char('.'), 1);
    }
    if (!ObtainDeletePermission(DeleteWarning(m_vecInvoices))) return;
    QString message;
    if (g_ServiceClient.DelInvByTimenode(g_CurrentUser.uid, GetSelectedOrgId(), year, month, day, g_DeleteSmsCode,
                                         g_DeleteSmsSession, message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    ReloadTimeTreeAndList();
    m_vecSelected.Clear();
    AppMessageBox(this, Text("删除完毕!"), MB_ICONINFORMATION);
}

void CViewBillManage::OnDeletePermissionTick() {
    if (--g_DeletePermissionSeconds <= 0) m_timers.KillTimer(kTimerDeletePermission);
}
