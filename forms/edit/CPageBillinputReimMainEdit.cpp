/*
 * Handles click-to-edit on the drawn form with a single edit box that is moved over the chosen
 * field. A click commits the open field, then looks up the point among the rectangles the last
 * drawing stored and opens the match; losing the focus commits as well and loads the form again.
 * m_strEditField names the open field and is empty when there is none, which turns a commit into a
 * no-op. CommitField sends the value to the service first and, once that succeeds, has the tree
 * reload the selected form.
 */
#include "CPageBillinputReimMain.h"

#include <AppMainWindow.h>
#include <AppMessageBox.h>
#include <CDlgExpenseWorkArea.h>
#include <CMainFrame.h>
#include <CServiceClient.h>
#include <CSplitterWndEx.h>
#include <NumberText.h>
#include <ViewClassRegistry.h>

#include <QRegularExpressionValidator>
#include <QScopedValueRollback>

namespace {

// The names must match the keys the drawing passes to StoreField, or a click finds a rectangle but
// no field.
const QString kTripReason = QStringLiteral("出差事由");
const QString kDays = QStringLiteral("days");
const QString kAllowance = QStringLiteral("subsidyAmount");
const QString kBank = QStringLiteral("开户银行");
const QString kAccount = QStringLiteral("账号");
const QString kPayee = QStringLiteral("收款人姓名/账号名称");
const QString kOtherInfo = QStringLiteral("其他信息");

bool StrictlyInside(const CRect& rect, const QPoint& point) {
    // Points on an edge count as outside, so a click on the border between two adjoining fields
    // opens neither.
    return rect.left < point.x() && point.x() < rect.right && rect.top < point.y() && point.y() < rect.bottom;
}

// {"subsidy":{"days":…,"amount":…,"invCount":…,"invAmount":…}} in the C locale.
QString AllowanceText(double days, double amount, int invCount, double invAmount) {
    // For 3 days, 150 in allowance and 2 invoices worth 120 this gives
    // {"subsidy":{"days":3.0,"amount":150.00,"invCount":2,"invAmount":120.00}}.
    return QString::asprintf("{\"subsidy\":{\"days\":%.1f,\"amount\":%.2f,\"invCount\":%d,\"invAmount\":%.2f}}", days,
                             amount, invCount, invAmount);
}

}  // namespace

// The text field of the form that a key edits; null for the allowance keys
// and for names that are no field.
QString* CPageBillinputReimMain::TextField(const QString& key) {
    ReimburseBillInfo& form = m_objReimbBill;
    if (key == kTripReason) return &form.subsidy;
    if (key == kBank) return &form.openingBank;
    if (key == kAccount) return &form.accountNo;
    if (key == kPayee) return &form.payee;
    if (key == kOtherInfo) return &form.otherInfo;
    return nullptr;
}

void CPageBillinputReimMain::OnLButtonDown(Qt::KeyboardModifiers, const QPoint& point) {
    // A click inside the open field ends here and leaves the typed text uncommitted.
    if (m_mapFieldRect.contains(m_strEditField) && StrictlyInside(m_mapFieldRect[m_strEditField], point)) return;
    // Just the account field sets a validator; dropping it here keeps the digits rule off the
    // field opened next.
    m_editField.setValidator(nullptr);
    CommitField(m_editField.text());
    // The name goes first, so that hiding the focused box commits nothing twice.
    m_strEditField.clear();
    m_editField.hide();
    viewport()->update();
    for (auto it = m_mapFieldRect.cbegin(); it != m_mapFieldRect.cend(); ++it) {
        // The key test also guarantees that OpenField gets a text field or one of the two
        // allowance keys, since it dereferences TextField without a check.
        if (!StrictlyInside(it.value(), point) || !IsFieldKey(it.key())) continue;
        OpenField(it.key(), it.value());
        break;
    }
}

bool CPageBillinputReimMain::IsFieldKey(const QString& key) {
    return TextField(key) != nullptr || key == kDays || key == kAllowance;
}

void CPageBillinputReimMain::OpenField(const QString& key, const CRect& rect) {
    m_strEditField = key;
    const ReimburseSummary& summary = m_objReimbBill.billInfo;
    QString text;
    if (key == kDays) {
        text = QString::asprintf("%.1f", summary.days);
    } else if (key == kAllowance) {
        text = QString::asprintf("%.2f", summary.amount);
    } else {
        QString& field = *TextField(key);
        // The service keeps an emptied reason or remark as one blank.
        if ((key == kTripReason || key == kOtherInfo) && field == QStringLiteral(" ")) field.clear();
        text = field;
    }
    m_editField.setText(text);
    m_editField.setGeometry(rect.ToQRect());
    // An empty selection at the end: the caret stands behind the text and typing does not replace
    // it.
    m_editField.setSelection(text.size(), 0);
    m_editField.setCursorPosition(text.size());
    if (key == kAccount) {
        // Created at the first use, owned by the page and used again for later edits.
        if (m_pDigitsOnly == nullptr)
            m_pDigitsOnly = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
        m_editField.setValidator(m_pDigitsOnly);
    }
    m_editField.show();
    m_editField.setFocus();
}

// Sends the open field's new value; nothing when no field is open. The box
// losing the focus while the request or its failure message runs commits
// nothing more.
void CPageBillinputReimMain::CommitField(const QString& text) {
    const QString key = m_strEditField;
    if (!IsFieldKey(key)) return;
    const QScopedValueRollback committing(m_bCommitting, true);
    SubsidyUpdate update;
    ReimburseSummary& summary = m_objReimbBill.billInfo;
    QString* field = TextField(key);
    if (field != nullptr) {
        // An emptied field goes to the service as one blank, while the held form takes the empty
        // text further down.
        const QString value = text.isEmpty() ? QStringLiteral(" ") : text;
        if (key == kTripReason) update.subsidy = value;
        if (key == kBank) update.openingBank = value;
        if (key == kAccount) update.accountNo = value;
        if (key == kPayee) update.payee = value;
        if (key == kOtherInfo) update.otherInfo = value;
    } else if (key == kDays) {
        // Changing the days recomputes the allowance from the daily rate: 2.5 days at 50 give
        // 125.00. Changing the allowance, in the branch below, leaves the days alone.
        summary.days = static_cast<float>(LeadingDecimal(text));
        summary.amount = static_cast<float>(summary.days * m_dDailySubsidy);
        update.billInfo =
            AllowanceText(summary.days, summary.days * m_dDailySubsidy, summary.invCount, summary.invAmount);
    } else {
        summary.amount = static_cast<float>(LeadingDecimal(text));
        update.billInfo = AllowanceText(summary.days, summary.amount, summary.invCount, summary.invAmount);
    }
    if (g_ServiceClient.UpdateSubsidy(m_objReimbBill.bid, update) != 0) {
        // A typed value that did not reach the service must not vanish silently.
        AppMessageBox(this, QStringLiteral("保存失败！"), MB_OK | MB_ICONERROR);
        return;
    }
    // Text reaches the held form after the service has accepted it. hasSubsidy marks the allowance
    // as entered by hand, so BuildTravelSummary keeps days and amount instead of deriving them
    // from the trip dates.
    if (field != nullptr)
        *field = text;
    else
        summary.hasSubsidy = 1;
    // Still under the committing flag, so the focus lost by hiding does not commit again.
    m_editField.hide();
    ReloadSelectedBill();
}

// The my-forms tree re-reads the selected form and shows it again.
void CPageBillinputReimMain::ReloadSelectedBill() {
    auto* frame = qobject_cast<CMainFrame*>(AppMainWindow());
    if (frame == nullptr || frame->m_pExpenseWorkArea == nullptr) return;
    CSplitterWndEx* splitter = frame->m_pExpenseWorkArea->m_pSplitterTree;
    if (splitter == nullptr) return;
    CallViewOperation(splitter->GetPane(0, 0), "ReloadSelectedBill");
}

void CPageBillinputReimMain::OnEnKillfocusEditField() {
    // The commit needs the field name and so comes before the clearing; the name has to be empty
    // before the box is hidden, or that loss of focus would send the value again.
    CommitField(m_editField.text());
    m_strEditField.clear();
    SetBill(m_objReimbBill);
    m_editField.hide();
    viewport()->update();
}
