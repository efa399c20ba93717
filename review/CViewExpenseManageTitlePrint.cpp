// Printing the form under review from the title strip's "打印" link.
#include "CViewExpenseManageTitle.h"

#include <FormPrintRun.h>

namespace {

// The print-choice dialog lists the entries with the review list's columns.
constexpr int kReviewListSource = 4;

}  // namespace

// Unlike the my-forms print the reviewer may print a form whatever its
// invoices' checking states, and an attachment that cannot be downloaded
// leaves its page empty.
void CViewExpenseManageTitle::OnPrint() {
    FormPrintRun(this, kReviewListSource, m_pPrintImage, QString()).PrintChoice(m_bill.bid, m_vecInvoices);
}
