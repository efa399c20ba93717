// "另存为" and "打印" of the invoice review dialog: the reviewer picks the
// invoice's picture, its check voucher and its attachments, then saves them
// into a folder or prints them.
#include "CDlgExpenseManageInvoiceReject.h"
#include "ReviewInvoiceOutput.h"

void CDlgExpenseManageInvoiceReject::OnBnClickedSaveAs() { ReviewInvoiceOutput::SaveAs(this, m_invoice); }

void CDlgExpenseManageInvoiceReject::OnBnClickedPrint() {
    ReviewInvoiceOutput::Print(this, m_invoice, m_nShowMode, m_pPrintImage);
}
