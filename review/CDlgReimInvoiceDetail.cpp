/*
 * Pages through the invoices of a form held as a private copy. SetBill must come before the first
 * show, because that show displays the invoice at the given index; afterwards StepInvoice moves
 * the index and ShowCurrent loads the invoice into the base window. Turns are written back to the
 * copy so that they survive paging.
 */
#include "CDlgReimInvoiceDetail.h"

CDlgReimInvoiceDetail::CDlgReimInvoiceDetail(QWidget* pParent)
    : ReviewInvoiceWindow(pParent, Kind::Viewer, IdsOf<CDlgReimInvoiceDetail>(), {}) {
    setObjectName(QStringLiteral("CDlgReimInvoiceDetail"));
    setModal(true);
    AddKeyHints(1000);
    LayoutControls(SizeDialog());
    SetUpTabs();
    LoadButtonPictures();
    ShowTemporaryOriginal();
}

void CDlgReimInvoiceDetail::SetBill(ReimburseBillInfo bill, int nIndex) {
    m_bill = std::move(bill);
    m_nIndex = nIndex;
}

// A window can get several show events, for instance after being minimised. The flag keeps a later
// one from loading the invoice again.
void CDlgReimInvoiceDetail::showEvent(QShowEvent* event) {
    ReviewInvoiceWindow::showEvent(event);
    if (m_bShown) return;
    m_bShown = true;
    ShowCurrent();
}

// Only exit, next and previous stand in the bottom row.
void CDlgReimInvoiceDetail::LayoutControls(const QRect& client) {
    const int row = PlaceViewArea(client);
    PlaceCommandRow(client, row, {{&m_btnExit, true}, {&m_btnNextPage, false}, {&m_btnPrevPage, false}});
}

// An index outside the list, such as the initial -1 or any index on an empty form, leaves the
// window as it is. The position is passed counting from one, so index 0 of 3 becomes 1 and 3.
void CDlgReimInvoiceDetail::ShowCurrent() {
    if (m_nIndex < 0 || m_nIndex >= Count()) return;
    m_invoice = m_bill.invoices[m_nIndex];
    EnablePagingAt(m_nIndex, Count());
    ShowInvoiceOf(m_bill.invoices, m_nIndex + 1, Count());
    setFocus();
}

// The bounds allow for a move of one place: at index 2 of 3 a step of 1 is refused and a step of
// -1 leads to index 1. Zero does nothing.
void CDlgReimInvoiceDetail::StepInvoice(int step) {
    const bool next = step > 0 && m_nIndex >= 0 && m_nIndex < Count() - 1;
    const bool previous = step < 0 && m_nIndex > 0 && m_nIndex < Count();
    if (!next && !previous) return;
    m_nIndex += step;
    ShowCurrent();
}

void CDlgReimInvoiceDetail::OnRotate(bool right) {
    ReviewInvoiceWindow::OnRotate(right);
    // The base class turns m_invoice, which ShowCurrent refills from m_bill. Without this copy the
    // turn would be lost on paging away and back.
    if (m_nIndex >= 0 && m_nIndex < Count()) m_bill.invoices[m_nIndex].angle = m_invoice.angle;
}
