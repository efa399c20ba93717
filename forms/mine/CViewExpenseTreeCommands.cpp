// The commands of the my-forms tree: new, modify and delete a form, the name
// query and leaving it, and the right-click menu.
#include "CViewExpenseTree.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CDlgReimburseBaseInfo.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QMenu>
#include <QMutexLocker>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// Searches with m_strQuery, not the text now in the edit, so a rerun after a dialog or a deletion
// repeats the last query even if the user has typed since. The caller sets m_nQuerySelectBillId
// beforehand, because BuildQueryTree reads it to choose the node to select.
bool CViewExpenseTree::RunQuery() {
    m_vecQueryGroup.clear();
    QString message;
    if (g_ServiceClient.GetMyBillByBillName(g_CurrentUser.uid, m_strQuery, m_vecQueryGroup, message) != 0) {
        AppMessageBox(this, message, MB_OK | MB_ICONERROR);
        return false;
    }
    // The mode changes only once the service has answered 0; after a refusal in month mode,
    // VisibleTree() is still the month tree.
    m_bQueryMode = 1;
    ShowTreeForMode();
    BuildQueryTree();
    return true;
}

void CViewExpenseTree::OnBnClickedQuery() {
    m_strQuery = m_editQuery.text();
    // A new search starts with no form to reselect, so BuildQueryTree falls back to the root.
    m_nQuerySelectBillId = -1;
    if (m_strQuery.isEmpty()) {
        m_bQueryMode = 0;
        ShowTreeForMode();
        ReloadTree();
        return;
    }
    RunQuery();
}

void CViewExpenseTree::OnBnClickedExitQuery() {
    m_strQuery.clear();
    m_editQuery.clear();
    m_nQuerySelectBillId = -1;
    m_bQueryMode = 0;
    ShowTreeForMode();
    ReloadTree();
}

// The tree of the mode shows the form the dialog accepted: its month is
// selected and loaded, or the query runs again, and the form is selected.
void CViewExpenseTree::RefreshAfterDialog(int billId, const QString& billMonth) {
    if (m_bQueryMode == 0) {
        // Set before the rebuild: selecting the month starts its loader, and OnMonthLoaded looks
        // for this id among the forms that arrive.
        m_nSelectBillId = billId;
        ReadTimeNodes();
        BuildMonthTree(m_strTimeNodes, billMonth);
        return;
    }
    m_nQuerySelectBillId = billId;
    RunQuery();
}

void CViewExpenseTree::OnBnClickedNew() {
    // Fetched here rather than taken from m_vecBill, which holds a month's forms only after that
    // month has been loaded.
    QList<ReimburseBillInfo> monthBills;
    g_ServiceClient.GetMyBill(g_CurrentUser.uid, g_AppUtility.FormatCurrentTime(0), g_AppUtility.FormatCurrentTime(1),
                              monthBills);
    CDlgReimburseBaseInfo dialog(this);
    dialog.vecMonthBills = monthBills;
    dialog.nEditMode = 0;
    if (dialog.DoModal() == IDOK) RefreshAfterDialog(dialog.nBillId, dialog.strBillMonth);
}

QTreeWidgetItem* CViewExpenseTree::SelectedFormNode() {
    QTreeWidgetItem* node = VisibleTree().GetSelectedItem();
    if (node != nullptr && GetItemLevel(node) == kLevelForm) return node;
    AppMessageBox(this, Text("请选择报销单！"), MB_OK | MB_ICONERROR);
    return nullptr;
}

bool CViewExpenseTree::FindVisibleBill(int bid, ReimburseBillInfo& form) {
    if (m_bQueryMode == 0) return CachedBill(bid, form);
    const ReimburseBillInfo* found = FindQueryBill(bid);
    if (found != nullptr) form = *found;
    return found != nullptr;
}

void CViewExpenseTree::OnBnClickedModify() {
    const QTreeWidgetItem* node = SelectedFormNode();
    if (node == nullptr) return;
    const int bid = node->data(0, kRoleBid).toInt();
    ReimburseBillInfo form;
    if (bid < 1 || !FindVisibleBill(bid, form)) return;
    // GetReim fills two lists; the dialog needs only the form's own invoices, so the second is
    // dropped.
    QList<InvoiceInfo> unused;
    QString message;
    g_ServiceClient.GetReim(form.bid, 0, form.invoices, unused, message, InvoiceSortMap());
    CDlgReimburseBaseInfo dialog(this);
    {
        // The lock covers the copy alone. The dialog runs an event loop on this thread, where a
        // queued OnMonthLoaded may take m_lock; QMutex is not recursive, so holding it across
        // DoModal would deadlock.
        const QMutexLocker lock(&m_lock);
        dialog.vecMonthBills = m_vecBill;
    }
    dialog.nEditMode = 1;
    dialog.billInfo = form;
    if (dialog.DoModal() == IDOK) RefreshAfterDialog(dialog.nBillId, dialog.strBillMonth);
}

void CViewExpenseTree::OnBnClickedDelete() {
    QTreeWidgetItem* node = SelectedFormNode();
    if (node == nullptr) return;
    if (AppMessageBox(this, Text("确定删除所选报销单?"), MB_OKCANCEL | MB_ICONWARNING) != IDOK) return;
    const int bid = node->data(0, kRoleBid).toInt();
    QString message;
    if (g_ServiceClient.DeleteBill(bid, message) != 0) {
        AppMessageBox(this, message, MB_OK | MB_ICONERROR);
        return;
    }
    // The query result is fetched anew, while the month tree is corrected in place.
    if (m_bQueryMode == 0)
        RemoveDeletedForm(node, bid);
    else
        RunQuery();
}

// The month goes with its only form; any other month is loaded again.
void CViewExpenseTree::RemoveDeletedForm(QTreeWidgetItem* formNode, int bid) {
    {
        // Released before the month is selected below, since OnTvnSelchangedTree locks the same
        // mutex.
        const QMutexLocker lock(&m_lock);
        m_vecBill.removeIf([bid](const ReimburseBillInfo& form) { return form.bid == bid; });
    }
    QTreeWidgetItem* month = formNode->parent();
    // The deleted form's node still counts here, so 1 means the month is now empty. With 3, the
    // node stays until the reload replaces all the children.
    if (month->childCount() == 1) {
        // The form goes before the month: a QTreeWidgetItem deletes its children, so the reverse
        // order would delete formNode twice.
        delete formNode;
        delete month;
        return;
    }
    m_treeBill.SelectItem(month);
}

// A right click on a node selects it; on a form it offers the export.
void CViewExpenseTree::OnNMRClickTree(CTreeCtrl& tree, const QPoint& globalPos) {
    unsigned flags = 0;
    QTreeWidgetItem* hit = tree.HitTest(tree.viewport()->mapFromGlobal(globalPos), &flags);
    if (hit == nullptr || (flags & CTreeCtrl::TVHT_ONITEM) == 0) return;
    // Selection comes before the menu because OnExportInvoices works on the selected node, not on
    // the one clicked.
    tree.SelectItem(hit);
    if (GetItemLevel(hit) != kLevelForm || !rect().contains(mapFromGlobal(globalPos))) return;
    QMenu menu(Text("我的报销单"), this);
    menu.addAction(Text("导出发票"), this, &CViewExpenseTree::OnExportInvoices)->setData(int(ID_EXPORT_INVOICES));
    menu.exec(globalPos);
}
