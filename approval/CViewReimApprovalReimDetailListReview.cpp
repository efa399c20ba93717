// The review's invoice dialog that the approval invoice list holds.
#include "CViewReimApprovalReimDetailList.h"

#include <CDlgExpenseManageInvoiceReject.h>

// Made as the review list makes it: the dialog assumes no review work area
// while it is hidden, and the approval side never shows it.
void CViewReimApprovalReimDetailList::CreateReviewDialog() {
    m_pReviewDlg = new CDlgExpenseManageInvoiceReject(this);
    m_pReviewDlg->hide();
}

void CViewReimApprovalReimDetailList::DeleteReviewDialog() {
    delete m_pReviewDlg;
    m_pReviewDlg = nullptr;
}
