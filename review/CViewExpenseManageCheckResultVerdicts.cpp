// The verdicts the pane sends: reject with every reason given, pass after
// the invoice checks, the undo of a pass, and the voucher number.
#include "CViewExpenseManageCheckResult.h"

#include "CViewExpenseManageTree.h"
#include "ReviewPanes.h"

#include <AppMessageBox.h>
#include <CBrantwellSysDoc.h>
#include <CServiceClient.h>
#include <CViewToolBar.h>
#include <Globals.h>
#include <JsonObjectText.h>

namespace {

constexpr int kInReview = 2;
constexpr int kRejected = 3;
constexpr int kPassed = 4;
constexpr int kSuspectedWrongInvoice = 5;
const QString kEmployeeRole = QStringLiteral("员工权限");

void ShowError(QWidget* parent, const QString& text) { AppMessageBox(parent, text, MB_OK | MB_ICONERROR); }

}  // namespace

QString CViewExpenseManageCheckResult::InvoiceReasonsText() const {
    JsonObjectText reasons;
    bool any = false;
    for (const InvoiceInfo& invoice : m_form.invoices) {
        // Passed invoices are sent along with rejected ones, each under its id. With invoice 12
        // rejected, 13 in review and 14 passed, the object has the keys 12 and 14.
        if (invoice.reimbursementState != kRejected && invoice.reimbursementState != kPassed) continue;
        reasons.AddString(QString::number(invoice.id), invoice.rejectInfo);
        any = true;
    }
    // Without such an invoice the result is an empty string, not an empty JSON object.
    return any ? reasons.Text() : QString();
}

QString CViewExpenseManageCheckResult::FeeAndFormReasonsText() const {
    // Rows still at the placeholder are left out, so the prompt text is not sent as a reason.
    JsonObjectText fee;
    for (int row = 0; row < m_listFee.GetItemCount(); ++row)
        if (HasFeeReason(row))
            fee.AddString(m_listFee.GetItemText(row, kColumnName), m_listFee.GetItemText(row, kColumnReason));
    QString formReason = m_editFormReason.text();
    // Spaces are taken out of a copy, also between words: "a b" is sent as "ab" while the box
    // keeps what was typed.
    formReason.remove(QLatin1Char(' '));
    // The fee reasons are nested as an object beside the form's reason, the shape
    // ReadReasonHistory takes apart.
    return JsonObjectText().AddJson(QStringLiteral("fee"), fee.Text()).AddString(QStringLiteral("bill"), formReason).Text();
}

// Gives 0 without a scan, even if the form was browsed, 1 for a scan alone and 2 for a scan with
// browsing.
int CViewExpenseManageCheckResult::ExamineType() const {
    if (!m_bScanned) return 0;
    return m_bBrowsed ? 2 : 1;
}

void CViewExpenseManageCheckResult::OnReject() {
    QString formReason = m_editFormReason.text();
    // A reason for the form itself is required even when invoices or fee rows have theirs, and a
    // box holding nothing but spaces counts as empty.
    if (formReason.remove(QLatin1Char(' ')).isEmpty()) {
        ShowError(this, QStringLiteral("请输入报销单驳回原因"));
        return;
    }
    QString message;
    if (g_ServiceClient.DoReject(m_form.bid, InvoiceReasonsText(), FeeAndFormReasonsText(), g_CurrentUser.uid,
                                 g_CurrentUser.name, ExamineType(), message) != 0)
        ShowError(this, message);
    else
        RefreshWaitFlag();
    // The tree is refreshed after a refusal too, whereas the pending mark is updated after success
    // alone.
    RefreshTree();
}

// A form not under review passes only as the undo of its verdict.
void CViewExpenseManageCheckResult::OnPass() {
    if (m_form.uid <= 0) {
        ShowError(this, QStringLiteral("请选择报销单！"));
        return;
    }
    QString message;
    // For a form that has already passed, the same handler takes the pass back, without the
    // invoice checks. A refusal here returns before the tree is refreshed.
    if (m_form.reimbursementState == kPassed) {
        if (g_ServiceClient.DeApprove(m_form.bid, g_CurrentUser.uid, g_CurrentUser.name, message) != 0) {
            ShowError(this, message);
            return;
        }
        RefreshWaitFlag();
        RefreshTree();
        return;
    }
    // The state is tested first, so a form in another state, such as a rejected one, ends here
    // without any invoice message or question. CheckInvoicesForPass shows its own messages.
    if (m_form.reimbursementState != kInReview || !CheckInvoicesForPass()) return;
    if (g_ServiceClient.DoPass(m_form.bid, g_CurrentUser.uid, g_CurrentUser.name, ExamineType(), message) != 0)
        ShowError(this, message);
    else
        RefreshWaitFlag();
    RefreshTree();
}

// Invoices in order: a suspected or rejected one stops the pass, the first
// pending one asks once whether to pass them all.
bool CViewExpenseManageCheckResult::CheckInvoicesForPass() {
    // With the states 2, 2, 3 the first invoice asks, the second is covered by that answer, and
    // the third still stops the pass. A form without invoices gets through unasked.
    bool asked = false;
    for (const InvoiceInfo& invoice : m_form.invoices) {
        // This reads examineState, a separate field from the reimbursementState below; an invoice
        // that is both suspected and rejected reports the suspicion.
        if (invoice.examineState == kSuspectedWrongInvoice) {
            ShowError(this, QStringLiteral("存在“疑似错票”请前往发票详情中处理！"));
            return false;
        }
        if (invoice.reimbursementState == kRejected) {
            ShowError(this, QStringLiteral("存在被驳回发票！"));
            return false;
        }
        if (invoice.reimbursementState == kInReview && !asked) {
            asked = true;
            if (AppMessageBox(this,
                              QStringLiteral("存在待审核发票，是否确认全部通过！"), MB_OKCANCEL) != IDOK)
                return false;
        }
    }
    return true;
}

void CViewExpenseManageCheckResult::OnSaveVoucher() {
    QString message;
    // The number goes out as it stands in the box, already cut to length by OnVoucherChange; an
    // empty box sends an empty number.
    if (g_ServiceClient.UpdateBillVoucherNo(m_form.bid, m_editVoucher.text(), message) == 0)
        AppMessageBox(this, QStringLiteral("保存成功!"), MB_OK | MB_ICONINFORMATION);
    else
        ShowError(this, message);
}

// Employees have no pending-forms mark.
void CViewExpenseManageCheckResult::RefreshWaitFlag() const {
    if (g_CurrentUser.userRole == kEmployeeRole) return;
    const CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    // There may be no active document or no toolbar in it; the mark is then left as it is.
    auto* toolbar =
        document != nullptr ? qobject_cast<CViewToolBar*>(document->FindView(CViewToolBar::staticMetaObject)) : nullptr;
    if (toolbar != nullptr) toolbar->UpdateWaitFlag();
}

void CViewExpenseManageCheckResult::RefreshTree() {
    if (CViewExpenseManageTree* tree = ReviewPanes(this).Tree()) tree->RefreshChangedForm(m_form.bid);
}
