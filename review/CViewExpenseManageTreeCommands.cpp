// The name query, the tree's menu and de-approve.
#include "CViewExpenseManageTree.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QMenu>

// An empty field ends query mode and reloads the tree; other text runs as a query.
void CViewExpenseManageTree::OnBnClickedQuery() {
    m_strQueryText = m_editQuery.text();
    if (m_strQueryText.isEmpty()) {
        m_bQueryMode = false;
        ShowActiveTree();
        ReloadTree();
        return;
    }
    RunQuery();
}

// A refused query keeps the mode the tree is in.
bool CViewExpenseManageTree::RunQuery() {
    // Clearing the map invalidates form pointers obtained from FindQueryBill, so callers must copy
    // the bid before they come here.
    m_mapQueryBills.clear();
    QString message;
    if (g_ServiceClient.GetBillByBillName(g_CurrentUser.orgId, m_strQueryText, m_mapQueryBills, message) != 0) {
        AppMessageBox(this, message, MB_OK | MB_ICONERROR);
        return false;
    }
    // Set after the service has answered with 0, so a failed query returns before the mode or the
    // visible tree changes.
    m_bQueryMode = true;
    ShowActiveTree();
    BuildQueryTree();
    return true;
}

void CViewExpenseManageTree::OnBnClickedExitQuery() {
    m_strQueryText.clear();
    m_editQuery.clear();
    // -1 stands for no remembered form, so a later query does not reselect one from this query.
    m_nQuerySelectBid = -1;
    m_bQueryMode = false;
    ShowActiveTree();
    ReloadTree();
}

// Only a click on an item's icon or label counts; it selects the item, and
// a form node gets the menu while the cursor is over this view.
void CViewExpenseManageTree::OnNMRClickTree(CTreeCtrl& tree, const QPoint& globalPos) {
    unsigned flags = 0;
    QTreeWidgetItem* item = tree.HitTest(tree.viewport()->mapFromGlobal(globalPos), &flags);
    if (item == nullptr || (flags & CTreeCtrl::TVHT_ONITEM) == 0) return;
    // The menu's handlers get no node and read the tree's selection instead, so the clicked item
    // must be selected before the menu opens.
    tree.SelectItem(item);
    if (GetItemLevel(item) != kLevelForm || !rect().contains(mapFromGlobal(globalPos))) return;
    // Month forms are found by bid alone, query forms through their company node, so the lookup
    // follows the clicked tree.
    const ReimburseBillInfo* form = &tree == &m_treeMonths ? FindMonthBill(item->data(0, kRoleData).toInt())
                                                            : FindQueryBill(item);
    constexpr int kPassed = 4;
    QMenu menu(QString::fromUtf8("报销单审核"), this);
    QAction* deApprove = menu.addAction(QString::fromUtf8("反审"), this, &CViewExpenseManageTree::OnDeApprove);
    deApprove->setData(int(ID_DEAPPROVE));
    // De-approve is offered for state 4; a form that can't be found leaves the entry disabled.
    deApprove->setEnabled(form != nullptr && form->reimbursementState == kPassed);
    QAction* exportInvoices =
        menu.addAction(QString::fromUtf8("导出发票"), this, &CViewExpenseManageTree::OnExportInvoices);
    exportInvoices->setData(int(ID_EXPORT_INVOICES));
    // exec blocks until the menu closes, which lets the menu live on the stack.
    menu.exec(globalPos);
}

// No question first: the reviewer chose it from the form's own menu.
void CViewExpenseManageTree::OnDeApprove() {
    if (m_bQueryMode)
        DeApproveInQueryTree();
    else
        DeApproveInMonthTree();
}

// Returns true when the service answers 0; otherwise it shows the service's message, and the
// callers leave their tree as it is.
bool CViewExpenseManageTree::SendDeApprove(int bid) {
    QString message;
    if (g_ServiceClient.DeApprove(bid, g_CurrentUser.uid, g_CurrentUser.name, message) == 0) return true;
    AppMessageBox(this, message, MB_OK | MB_ICONERROR);
    return false;
}

// The rebuild selects the same month again, whose load selects the form.
void CViewExpenseManageTree::DeApproveInMonthTree() {
    QTreeWidgetItem* item = m_treeMonths.GetSelectedItem();
    if (item == nullptr || GetItemLevel(item) != kLevelForm) return;
    const ReimburseBillInfo* form = FindMonthBill(item->data(0, kRoleData).toInt());
    if (form == nullptr) return;
    // Copied because the pointer refers into m_vecMonthBills, whose elements can move when a month
    // load appends forms.
    const int bid = form->bid;
    if (SendDeApprove(bid)) RebuildMonthTreeAround(item, bid);
}

void CViewExpenseManageTree::RebuildMonthTreeAround(const QTreeWidgetItem* formNode, int bid) {
    // OnMonthFormsLoaded selects the form with this bid, so it is set before BuildTree selects the
    // month and starts the load.
    m_nSelectBid = bid;
    const QTreeWidgetItem* month = formNode->parent();
    const int orgId = month->parent()->data(0, kRoleData).toInt();
    // The company id and month text are copied out because BuildTree deletes the nodes they come
    // from, formNode included.
    const QString monthText = month->text(0);
    QString message;
    // Fetches the month counts anew, since the marks in the rebuilt tree are derived from them.
    g_ServiceClient.GetBillTimeNode(g_CurrentUser.orgId, m_mapTimeNode, message);
    BuildTree(orgId, monthText);
    UpdateItemImages(m_treeMonths, m_treeMonths.topLevelItem(0));
}

bool CViewExpenseManageTree::RefreshChangedForm(int bid) {
    if (m_bQueryMode) {
        const QTreeWidgetItem* selected = m_treeQuery.GetSelectedItem();
        m_nQuerySelectBid = selected != nullptr ? selected->data(0, kRoleData).toInt() : -1;
        // Repeats the last submitted text through RunQuery, so text typed since then but not
        // submitted has no effect. A refusal is the one case where this method returns false.
        if (!RunQuery()) return false;
        UpdateItemImages(m_treeQuery, m_treeQuery.topLevelItem(0));
        return true;
    }
    const QTreeWidgetItem* selected = m_treeMonths.GetSelectedItem();
    if (selected != nullptr && GetItemLevel(selected) == kLevelForm) RebuildMonthTreeAround(selected, bid);
    return true;
}

void CViewExpenseManageTree::DeApproveInQueryTree() {
    QTreeWidgetItem* item = m_treeQuery.GetSelectedItem();
    if (item == nullptr || GetItemLevel(item) != kLevelForm) return;
    const ReimburseBillInfo* form = FindQueryBill(item);
    if (form == nullptr) return;
    // The query below clears the map that form points into, so the bid has to be kept by value.
    const int bid = form->bid;
    if (!SendDeApprove(bid)) return;
    m_treeQuery.SelectItem(item->parent()->parent());
    // BuildQueryTree looks for this bid and selects its form if the new result still contains it.
    m_nQuerySelectBid = bid;
    // Goes through the button's handler, so the field is read again. The rebuild deletes item,
    // which must not be used after this call.
    OnBnClickedQuery();
}
