// The list's side of the invoice review dialog: opening it on a row, moving
// it with the selection, and the tree refresh after an ignored warning.
#include "CViewExpenseManageList.h"

#include "CDlgExpenseManageInvoiceReject.h"
#include "CViewExpenseManageTree.h"
#include "ReviewPanes.h"

#include <CAppConfig.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <ViewClassRegistry.h>

namespace {

constexpr int kFormPassed = 4;

}  // namespace

void CViewExpenseManageList::ShowInvoiceReviewDialog(int nCmdShow) {
    if (m_pReviewDlg == nullptr) return;
    if (nCmdShow == SW_HIDE) m_pReviewDlg->hide();
    else m_pReviewDlg->show();
}

bool CViewExpenseManageList::MayReview(int r) const {
    return m_pReviewDlg != nullptr && r >= 0 && r < m_bill.invoices.size() && !m_bFilling &&
           m_bill.reimbursementState != kFormPassed;
}

long CViewExpenseManageList::OnBrowseReview(quintptr, qintptr) {
    int r = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (r < 0 && m_list.GetItemCount() > 0) {
        m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        r = 0;
    }
    if (!MayReview(r)) {
        HideReviewDialog();
        return 0;
    }
    m_pReviewDlg->m_nShowMode = CDlgExpenseManageInvoiceReject::kReviewMode;
    m_pReviewDlg->m_bWarningIgnored = false;
    ShowReviewDialogOn(r);
    return 0;
}

void CViewExpenseManageList::ShowReviewDialogOn(int r) {
    m_pReviewDlg->ShowInvoice(m_bill.invoices[r], r + 1, static_cast<int>(m_bill.invoices.size()), m_allItems);
    m_pReviewDlg->show();
    m_bReviewDlgShown = true;
    m_pReviewDlg->raise();
    m_pReviewDlg->activateWindow();
}

void CViewExpenseManageList::ReviewRowOrHide(int r) {
    if (MayReview(r)) ShowReviewDialogOn(r);
    else HideReviewDialog();
}

// Only a row that becomes selected: the focus that follows the selection
// would fetch the same invoice's pictures again.
void CViewExpenseManageList::OnItemChanged(const NMLISTVIEW& change) {
    const bool selected = (change.uNewState & LVIS_SELECTED) != 0 && (change.uOldState & LVIS_SELECTED) == 0;
    if (!m_bReviewDlgShown || change.uChanged != LVIF_STATE || !selected) return;
    ReviewRowOrHide(change.iItem);
}

void CViewExpenseManageList::OnClick(const NMITEMACTIVATE& item) {
    if (m_bReviewDlgShown)
        ReviewRowOrHide(m_list.GetNextItem(-1, LVNI_SELECTED));
    else
        OpenCellEditor(item);
}

// A custom field's cell is edited in place rather than reviewed.
void CViewExpenseManageList::OnDblClick(const NMITEMACTIVATE& item) {
    m_nEditRow = item.iItem;
    m_nEditColumn = item.iSubItem;
    const QString caption = m_list.GetHeaderText(item.iSubItem).left(256);
    for (const TitleFieldInfo& field : std::as_const(g_AppConfig.CustomTitleFields))
        if (field.caption == caption) return;
    OnBrowseReview(0, 0);
}

// The month tree's rebuild reloads the time nodes itself; the query tree's
// does not, and the month tree's marks follow them in both modes.
void CViewExpenseManageList::RefreshReviewTree() {
    CViewExpenseManageTree* tree = ReviewPanes(this).Tree();
    if (tree == nullptr || !tree->RefreshChangedForm(m_bill.bid) || !tree->m_bQueryMode) return;
    QString message;
    g_ServiceClient.GetBillTimeNode(g_CurrentUser.orgId, tree->m_mapTimeNode, message);
    tree->UpdateItemImages(tree->m_treeMonths, tree->m_treeMonths.topLevelItem(0));
}
