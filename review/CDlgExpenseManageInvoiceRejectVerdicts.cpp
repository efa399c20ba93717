// The per-invoice verdicts: they live in the dialog's invoice and the review
// list's copy of the form until the verdict pane sends the form's verdict;
// only ignoring a warning reaches the service at once.
#include "CDlgExpenseManageInvoiceReject.h"

#include "CViewExpenseManageCheckResult.h"
#include "CViewExpenseManageList.h"
#include "ReviewPanes.h"

#include <AppMessageBox.h>
#include <CServiceClient.h>
#include <Globals.h>

namespace {

// The first two are values of reimbursementState, the last two of examineState. They are separate
// scales and must not be mixed.
constexpr int kRejected = 3;
constexpr int kPassed = 4;
constexpr int kSuspected = 5;
constexpr int kCheckedFine = 2;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The pointer leads into the list itself, so writes through it change the stored invoice. It holds
// only until the list is next resized or copied over; an unknown id gives null.
InvoiceInfo* FindById(QList<InvoiceInfo>& invoices, int id) {
    for (InvoiceInfo& invoice : invoices)
        if (invoice.id == id) return &invoice;
    return nullptr;
}

// Applied alike to the dialog's invoice, the form's row and the entry in m_allItems, so that the
// copies agree. Clearing the reason removes an earlier rejection's text.
void WritePass(InvoiceInfo& invoice) {
    invoice.reimbursementState = kPassed;
    invoice.reimbursementStateDesc = Text("审核通过");
    invoice.rejectInfo.clear();
}

}  // namespace

CViewExpenseManageList* CDlgExpenseManageInvoiceReject::List() const {
    // The panes found through the owner come first; otherwise the owner itself may be the list.
    // Callers must handle null, which means neither applies.
    if (CViewExpenseManageList* list = ReviewPanes(m_pOwner).List()) return list;
    return qobject_cast<CViewExpenseManageList*>(m_pOwner.data());
}

CViewExpenseManageCheckResult* CDlgExpenseManageInvoiceReject::Verdict() const {
    return qobject_cast<CViewExpenseManageCheckResult*>(ReviewPanes(m_pOwner).CheckResult());
}

// Returns -1 both without a list and for an id that is not in the form, so callers can test the
// row alone for a missing invoice.
int CDlgExpenseManageInvoiceReject::ListRowOf(int id) const {
    const CViewExpenseManageList* list = List();
    if (list == nullptr) return -1;
    for (qsizetype r = 0; r < list->m_bill.invoices.size(); ++r)
        if (list->m_bill.invoices[r].id == id) return static_cast<int>(r);
    return -1;
}

void CDlgExpenseManageInvoiceReject::HandVerdictPane(bool browsed) const {
    CViewExpenseManageCheckResult* verdict = Verdict();
    const CViewExpenseManageList* list = List();
    if (verdict == nullptr || list == nullptr) return;
    // The pane receives the list's form, so a changed row has to be written there before this
    // call.
    verdict->SetBill(list->m_bill, true);
    // The flag is only ever raised here: passing false leaves an earlier true in place.
    if (browsed) verdict->m_bBrowsed = true;
}

// Reject only with a reason to give, pass only without one.
void CDlgExpenseManageInvoiceReject::UpdateVerdictButtons() {
    // Spaces count as text here, so a field of blanks enables reject, and OnBnClickedReject then
    // turns it down. The look is set together with the real state because OnEnterKey reads the
    // look.
    const bool reason = !m_editReason.text().isEmpty();
    m_btnReject.setEnabled(reason);
    m_btnReject.SetEnabledLook(reason);
    m_btnPass.setEnabled(!reason);
    m_btnPass.SetEnabledLook(!reason);
}

void CDlgExpenseManageInvoiceReject::OnBnClickedReject() {
    // Removes every plain space, inner ones included: "no stamp" is stored as "nostamp".
    const QString reason = m_editReason.text().remove(QLatin1Char(' '));
    if (reason.isEmpty()) {
        AppMessageBox(this, Text("请输入驳回原因"), MB_OK | MB_ICONERROR);
        return;
    }
    m_invoice.reimbursementState = kRejected;
    m_invoice.reimbursementStateDesc = Text("被驳回");
    CViewExpenseManageList* list = List();
    const int row = ListRowOf(m_invoice.id);
    if (list == nullptr || row < 0) {
        m_invoice.rejectInfo = reason;
        return;
    }
    InvoiceInfo& listed = list->m_bill.invoices[row];
    listed.reimbursementState = kRejected;
    listed.reimbursementStateDesc = m_invoice.reimbursementStateDesc;
    // The previous reason must be saved before m_invoice.rejectInfo is overwritten. Rejecting with
    // "A" and later with "B" leaves "A" as the old reason and "B" as the current one.
    listed.rejectInfoOld = m_invoice.rejectInfo;
    m_invoice.rejectInfo = reason;
    listed.rejectInfo = reason;
    list->FillRow(m_invoice, false, row);
    HandVerdictPane(true);
    // Comes last because selecting another row can replace m_invoice through ShowInvoice.
    list->SelectNextPendingInvoice(row);
}

// A suspected wrong invoice passes only once the reviewer confirms it and
// the service has ignored the selected check.
void CDlgExpenseManageInvoiceReject::OnBnClickedPass() {
    CViewExpenseManageList* list = List();
    const int row = ListRowOf(m_invoice.id);
    if (m_invoice.examineState == kSuspected) {
        if (AppMessageBox(this, Text("该发票为疑似错票，是否通过！"), MB_OKCANCEL) != IDOK) return;
        QList<CheckItem> checks;
        // A cancelled question or a refused ignore returns before anything is written, so the
        // invoice keeps its state and no verdict is recorded.
        if (!IgnoreSelectedWarning(checks)) return;
        m_checks.BuildCheckButtons(checks);
        TakeIgnoredChecks(checks, m_invoice);
        if (list != nullptr && row >= 0) {
            TakeIgnoredChecks(checks, list->m_bill.invoices[row]);
            if (InvoiceInfo* item = FindById(list->m_allItems, m_invoice.id)) TakeIgnoredChecks(checks, *item);
            HandVerdictPane(false);
            list->FillRow(m_invoice, false, row);
        }
        m_bWarningIgnored = true;
    }
    // The dialog's copy takes the verdict even when the invoice has no row in the list.
    WritePass(m_invoice);
    if (list == nullptr || row < 0) return;
    WritePass(list->m_bill.invoices[row]);
    if (InvoiceInfo* item = FindById(list->m_allItems, m_invoice.id)) WritePass(*item);
    HandVerdictPane(true);
    list->FillRow(m_invoice, false, row);
    list->SelectNextPendingInvoice(row);
}

// Does the ignoring part of a pass without giving a verdict: reimbursementState stays as it was,
// the pane is not marked browsed and the selection does not move on.
void CDlgExpenseManageInvoiceReject::OnStnClickedIgnore() {
    QList<CheckItem> checks;
    if (!IgnoreSelectedWarning(checks)) return;
    m_checks.BuildCheckButtons(checks);
    TakeIgnoredChecks(checks, m_invoice);
    CViewExpenseManageList* list = List();
    const int row = ListRowOf(m_invoice.id);
    if (list != nullptr && row >= 0) {
        TakeIgnoredChecks(checks, list->m_bill.invoices[row]);
        HandVerdictPane(false);
        list->FillRow(m_invoice, false, row);
    }
    m_bWarningIgnored = true;
}

bool CDlgExpenseManageInvoiceReject::IgnoreSelectedWarning(QList<CheckItem>& checks) {
    QString message;
    // Zero means success, and checks then holds the list the service returned. Otherwise the
    // service's own message is shown.
    if (g_ServiceClient.IgnoreReimWarning(g_CurrentUser.uid, m_invoice.id, m_checks.m_checkSelected.checkKey, checks,
                                          message) == 0)
        return true;
    AppMessageBox(this, message, MB_OK | MB_ICONERROR);
    return false;
}

void CDlgExpenseManageInvoiceReject::TakeIgnoredChecks(const QList<CheckItem>& checks, InvoiceInfo& invoice) const {
    invoice.linkInfo = checks;
    // Leaving the suspected state means a later pass of this invoice no longer asks for
    // confirmation.
    invoice.examineState = kCheckedFine;
    invoice.examineStateDesc = Text("查验成功");
}
