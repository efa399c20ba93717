// Submitting the form shown, or taking a submitted one back: its invoices
// read afresh and checked, the payee data, then the service; the tree shows
// the form again in its new state.
#include "CViewExpenseShowTable.h"
#include "CViewExpenseList.h"
#include "CViewExpenseTree.h"
#include "TravelSummaryJson.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CDlgExpenseWorkArea.h>
#include <CPageBillinputReimMain.h>
#include <CServiceClient.h>
#include <CSplitterWndEx.h>
#include <Globals.h>

namespace {

constexpr int kGeneralForm = 2;
constexpr int kNotSubmitted = 1;
constexpr int kRejected = 3;
constexpr int kNotResent = 4;
constexpr int kTravelFeeLimit = 64;

// Walks up the parents, because the pane may lie several levels below the area; null when no
// ancestor is one.
const CDlgExpenseWorkArea* WorkAreaOf(const QWidget* pane) {
    for (QWidget* ancestor = pane->parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget())
        if (auto* area = qobject_cast<CDlgExpenseWorkArea*>(ancestor)) return area;
    return nullptr;
}

// The caller names the splitter by member pointer and gets its first pane; the result is null when
// the area, the splitter or a pane of that type is lacking, so callers test it.
template <typename Pane>
Pane* AreaPane(const QWidget* pane, CSplitterWndEx* CDlgExpenseWorkArea::*splitter) {
    const CDlgExpenseWorkArea* area = WorkAreaOf(pane);
    if (area == nullptr || area->*splitter == nullptr) return nullptr;
    return qobject_cast<Pane*>((area->*splitter)->GetPane(0, 0));
}

// Codes 0, 1, 4, 6 and 7 stop a form; another code, such as 2, lets the invoice through.
bool CheckNotPassed(int examineState) {
    return examineState == 0 || examineState == 1 || examineState == 4 || examineState == 6 || examineState == 7;
}

void Fail(QWidget* parent, const QString& text) { AppMessageBox(parent, text, MB_OK | MB_ICONERROR); }

}  // namespace

// The caption picks the command, so these two texts must match what the button shows; with another
// text the invoices are read and nothing more happens.
void CViewExpenseShowTable::OnBnClickedSubmit() {
    const QString text = m_btnSubmit.text();
    if (!RefreshInvoices()) return;
    if (text == QStringLiteral("提交")) SubmitBill();
    else if (text == QStringLiteral("编辑")) TakeBack();
}

bool CViewExpenseShowTable::RefreshInvoices() {
    QList<InvoiceInfo> shown;
    QList<InvoiceInfo> all;
    QString message;
    // The call fills local lists, so a failure leaves the form's invoices as they were; a negative
    // result alone counts as failure.
    if (g_ServiceClient.GetReim(m_bill.bid, 0, shown, all, message, {}) < 0) {
        Fail(this, message);
        return false;
    }
    m_bill.invoices = shown;
    return true;
}

// The checks run from the invoices to the payee data, and the first that fails ends the method
// before the service is asked to submit anything.
void CViewExpenseShowTable::SubmitBill() {
    if (m_bill.invoices.isEmpty()) return Fail(this, QStringLiteral("请选择报销单或为报销单添加发票！"));
    if (!InvoicesMaySubmit()) return;
    auto* list = AreaPane<CViewExpenseList>(this, &CDlgExpenseWorkArea::m_pSplitterBody);
    if (list != nullptr && !list->CheckRequiredFields(m_bill)) {
        AppMessageBox(this,
                      QStringLiteral("提交失败原因:\r\n    1.报销单发票中存在发票必填项缺失.\r\n    2.发票中日期格式不正确."),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    // What the user typed on the page is taken over before the payee check, which would otherwise
    // judge the values loaded earlier.
    if (m_pageMain != nullptr) {
        const ReimburseBillInfo typed = m_pageMain->GetBill();
        m_bill.openingBank = typed.openingBank;
        m_bill.accountNo = typed.accountNo;
        m_bill.payee = typed.payee;
        m_bill.otherInfo = typed.otherInfo;
    }
    if (PayeeRequired() && PayeeMissing())
        return Fail(this, QStringLiteral("您个人账户信息尚未完善，\r\n请到 \"个人信息\" 中心完善报销账户信息!"));
    if (m_bill.reimbursementType == kGeneralForm) SubmitGeneralForm();
    else SubmitTravelForm();
}

// The first invoice that fails says why.
bool CViewExpenseShowTable::InvoicesMaySubmit() {
    // An invoice with both a failed check and a rejection is reported for its check, since that
    // test comes first.
    for (const InvoiceInfo& inv : std::as_const(m_bill.invoices)) {
        if (CheckNotPassed(inv.examineState)) {
            Fail(this, QStringLiteral("存在“审核失败”、“审核中”状态的发票！"));
            return false;
        }
        if (inv.reimbursementState == kRejected) {
            Fail(this, QStringLiteral("存在“被驳回”状态的发票！"));
            return false;
        }
    }
    return true;
}

// A form never sent follows its template or else the organisation; a form
// sent before keeps its own rule.
bool CViewExpenseShowTable::PayeeRequired() const {
    // A form in state 1 without a template takes the organisation's switch; with template 7 it
    // takes that template's, and if 7 is not in the list no payee data is asked for.
    if (m_bill.reimbursementState != kNotSubmitted) return m_bill.payeeSwitch;
    if (m_bill.billTypeId == 0) return g_AppConfig.payeeSwitch != 0;
    for (const BillTemplate& billTemplate : std::as_const(g_AppConfig.BillTemplates))
        if (billTemplate.id == m_bill.billTypeId) return billTemplate.payeeSwitch != 0;
    return false;
}

// The user's own data stands in for what the form lacks.
bool CViewExpenseShowTable::PayeeMissing() const {
    // One field empty on both sides is enough: a form without an account number passes if the user
    // has one, but not if the bank is empty in both.
    const auto bothEmpty = [](const QString& form, const QString& user) { return form.isEmpty() && user.isEmpty(); };
    return bothEmpty(m_bill.openingBank, g_CurrentUser.openingBank) ||
           bothEmpty(m_bill.accountNo, g_CurrentUser.accountNo) || bothEmpty(m_bill.payee, g_CurrentUser.payee);
}

// The amounts the refresh just read are sent again; a failure loses nothing.
void CViewExpenseShowTable::SubmitGeneralForm() {
    double total = 0;
    QString capitals;
    QString summary;
    if (m_pageMain != nullptr) {
        summary = m_pageMain->BuildFeeSummaryJson();
        m_pageMain->GetFeeTotal(total, capitals);
    }
    QString message;
    for (const InvoiceInfo& inv : std::as_const(m_bill.invoices))
        if (inv.reimbursementState != kNotResent)
            g_ServiceClient.UpdateReimb(inv.id, inv.trueAmount, inv.cause, inv.costType, message);
    // The total goes as text with two decimals, 12.5 as 12.50. On a refusal the tree is not
    // reloaded, so the form stays on show as it is.
    if (g_ServiceClient.SubmitBill(m_bill.bid, int(m_bill.invoices.size()), summary, QString::asprintf("%0.2f", total),
                                   capitals, QString(), m_bill.openingBank, m_bill.accountNo, m_bill.payee,
                                   m_bill.otherInfo, message) != 0)
        return Fail(this, message);
    RefreshTree();
}

void CViewExpenseShowTable::SubmitTravelForm() {
    const auto travelFees = std::count_if(m_bill.invoices.cbegin(), m_bill.invoices.cend(), [](const InvoiceInfo& inv) {
        return inv.costType == QStringLiteral("异地交通费");
    });
    // Counted on the invoices just refreshed, before the page's form replaces them; 64 pass and 65
    // are refused.
    if (travelFees > kTravelFeeLimit)
        return Fail(this, QStringLiteral("当前异地交通费用类型发票共") + QString::number(travelFees) +
                              QStringLiteral("张，已超过最大64张限制。请控制到限制内！"));
    // The totals, subsidy and travel rows sent below are those of the page, so its whole form is
    // taken over.
    if (m_pageMain != nullptr) m_bill = m_pageMain->GetBill();
    QString message;
    if (g_ServiceClient.SubmitBill(m_bill.bid, int(m_bill.invoices.size()), TravelSummaryJson::Summary(m_bill.billInfo),
                                   m_bill.totalAcount, m_bill.totalAcountCn, m_bill.subsidy, m_bill.openingBank,
                                   m_bill.accountNo, m_bill.payee, m_bill.otherInfo, message) != 0)
        Fail(this, message);
    RefreshTree();
}

void CViewExpenseShowTable::TakeBack() {
    QString message;
    if (g_ServiceClient.RollbackReimb(m_bill.bid, message) != 0) Fail(this, message);
    // The tree is read again after a refusal as well.
    RefreshTree();
}

// The toolbar's marks follow for everyone who approves or reviews.
bool CViewExpenseShowTable::RefreshTree() {
    auto* tree = AreaPane<CViewExpenseTree>(this, &CDlgExpenseWorkArea::m_pSplitterTree);
    // Without a tree the marks are still refreshed; a tree that returns false ends the work here.
    if (tree != nullptr && !tree->RefreshAfterFormCommand(m_bill.bid)) return false;
    if (g_CurrentUser.userRole != QStringLiteral("员工权限")) RefreshToolbarMarks();
    return true;
}
