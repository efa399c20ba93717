// The scan-and-compare review of the form under review, and its verdicts
// written into the rows until the whole form is passed or rejected.
#include "CViewExpenseManageList.h"

#include "CDlgExpenseManageScanCheck.h"
#include "CViewExpenseManageCheckResult.h"
#include "ReviewPanes.h"

#include <AppMessageBox.h>

namespace {

constexpr int kRejected = 3;
constexpr int kPassed = 4;

void SetVerdict(InvoiceInfo& invoice, bool passed) {
    invoice.reimbursementState = passed ? kPassed : kRejected;
    invoice.reimbursementStateDesc = passed ? QStringLiteral("审核通过") : QStringLiteral("被驳回");
    invoice.rejectInfo = passed ? QString() : QStringLiteral("未找到纸质发票");
}

}  // namespace

void CViewExpenseManageList::OnScanReview() {
    CDlgExpenseManageScanCheck dialog;
    dialog.SetBill(m_bill);
    if (dialog.DoModal() != IDOK) return;
    for (int i = 0; i < m_bill.invoices.size(); ++i) {
        InvoiceInfo& invoice = m_bill.invoices[i];
        if (dialog.m_bConsistent) {
            SetVerdict(invoice, true);
        } else {
            // A matched invoice passes even when it is listed unmatched too.
            if (dialog.m_vecUnmatchedIds.contains(invoice.id)) SetVerdict(invoice, false);
            if (dialog.m_vecMatchedIds.contains(invoice.id)) SetVerdict(invoice, true);
        }
        FillRow(invoice, false, i);
        SelectNextPendingInvoice(i);
    }
    if (auto* verdict = qobject_cast<CViewExpenseManageCheckResult*>(ReviewPanes(this).CheckResult())) {
        verdict->SetBill(m_bill, true);
        verdict->m_bScanned = true;
    }
}
