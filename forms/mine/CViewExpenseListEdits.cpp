// The commits of the in-place editors: the cause, the amount claimed (never
// above what the invoice allows), the fee type and the custom fields; then
// the list and the form pane are brought up to date.
#include "CViewExpenseList.h"
#include "CViewExpenseShowTable.h"
#include "TravelSummaryJson.h"

#include <AppMainWindow.h>
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CMainFrame.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <NumberText.h>
#include <WindowTimers.h>

#include <QEvent>
#include <QFocusEvent>
#include <QPushButton>

namespace {

// Takes what was typed or chosen over a list cell, sends it to the service and brings the list up
// to date. The event filter starts a commit when an editor loses the focus, and the commit finds
// its invoice and column through m_nEditRow and m_nEditColumn, which the click on the cell has
// set. The cause, amount and fee type travel together in UpdateReimb, the custom fields in
// UpdateMome. After an accepted change ReloadAfterEdit reads the form again, redraws the edited
// row and hands the form to the pane.
constexpr int kNotSubmitted = 1;
constexpr int kTravelForm = 1;
constexpr int kTypeWithInsurance = 27;

QString TravelFee() { return QStringLiteral("异地交通费"); }

// Gives 0 when the invoice has no insurance field; if there are several, the last one counts.
double InsuranceOf(const InvoiceInfo& inv) {
    double insurance = 0;
    for (const FieldItem& field : inv.fields)
        if (field.field == QLatin1String("insurance")) insurance = LeadingDecimal(field.value);
    return insurance;
}

}  // namespace

void CViewExpenseList::ConnectCorrections() {
    m_editCell.installEventFilter(this);
    m_comboFeeType.installEventFilter(this);
    connect(&m_btnRecheck, &QPushButton::clicked, this, &CViewExpenseList::OnBnClickedRecheck);
    connect(&m_btnDelete, &QPushButton::clicked, this, &CViewExpenseList::OnBnClickedDelete);
    // Qt emits activated only for a choice by the user, so setting the index from code does not
    // run the filter command.
    connect(ExamineCombo(), &QComboBox::activated, this, &CViewExpenseList::OnCbnSelchangeExamineFilter);
    connect(&m_listInvoice, &CListCtrlCl::NM_DBLCLK, this, &CViewExpenseList::OnNMDblclkInvoiceList);
}

// The editors commit when they lose the focus; the chooser's own drop-down
// taking it is no commit.
bool CViewExpenseList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // A hidden editor has nothing to commit, so its focus events are ignored.
        if (watched == &m_editCell && m_editCell.isVisible()) OnEnKillfocusCellEdit();
        if (watched == &m_comboFeeType && m_comboFeeType.isVisible() && reason != Qt::PopupFocusReason)
            OnCbnKillfocusFeeType();
    }
    // The event is passed on, so the editor still does its own handling of the lost focus.
    return QWidget::eventFilter(watched, event);
}

void CViewExpenseList::OnEnKillfocusCellEdit() {
    if (m_bill.invoices.isEmpty()) return;
    // The row is -1 after a finished commit, and it can lie past the end if the list has become
    // shorter since the click.
    if (m_nEditRow < 0 || m_nEditRow >= m_bill.invoices.size()) {
        m_editCell.hide();
        return;
    }
    // A copy, because a reload during the commit replaces m_bill.invoices.
    const InvoiceInfo inv = m_bill.invoices[m_nEditRow];
    // UpdateReimb takes amount and cause together, so both start from the stored values and the
    // one not edited goes back unchanged.
    QString trueAmount = inv.trueAmount;
    QString cause = inv.cause;
    // Spaces are removed as in OnListClick, so the column is recognised by the same caption when
    // the editor opens and when it commits.
    const QString caption = m_listInvoice.GetHeaderText(m_nEditColumn).left(256).remove(QLatin1Char(' '));
    const QString text = m_editCell.text();
    const bool amountColumn = caption == QStringLiteral("实报金额");
    bool capped = false;
    if (caption == QStringLiteral("事由")) {
        if (text == inv.cause) return m_editCell.hide();
        cause = text;
    } else if (amountColumn) {
        if (text == inv.trueAmount) return m_editCell.hide();
        // The limit is applied first, so the travel lines and the invoice get the same amount.
        trueAmount = AmountCommitted(inv, text, capped);
        if (m_bill.reimbursementType == kTravelForm && inv.costType == TravelFee()) SendTravelLines(inv, trueAmount);
    } else if (!CommitCustomField(inv, caption)) {
        return;
    }
    // A custom field has been sent by CommitCustomField already and needs no UpdateReimb.
    if (caption == QStringLiteral("事由") || amountColumn) {
        QString message;
        if (m_bill.reimbursementState == kNotSubmitted &&
            g_ServiceClient.UpdateReimb(inv.id, trueAmount, cause, inv.costType, message) == 0)
            ReloadAfterEdit(inv.id, true);
    }
    MarkIncompleteRows();
    m_editCell.hide();
    // Reset only now, because ReloadAfterEdit needs the row to redraw it.
    m_nEditRow = -1;
    if (amountColumn) ShowAmountStatus(capped);
}

// An amount above the face amount (for type 27 plus its insurance) becomes
// the largest allowed one.
QString CViewExpenseList::AmountCommitted(const InvoiceInfo& inv, const QString& text, bool& capped) const {
    double face = LeadingDecimal(inv.amountTax);
    const double wanted = LeadingDecimal(text);
    if (inv.invoiceType == kTypeWithInsurance) {
        // With amountTax 100.00 and insurance 3, a typed 120 becomes "103.00", while a typed 103
        // stays as it is.
        face += InsuranceOf(inv);
        capped = face < wanted;
        return capped ? QString::asprintf("%.2f", face) : text;
    }
    capped = wanted > face;
    // The limit is returned as the stored text, not formatted anew: 120 against "100.00" gives
    // "100.00".
    return capped ? inv.amountTax : text;
}

// The service's answer is not looked at: the amount itself follows.
void CViewExpenseList::SendTravelLines(const InvoiceInfo& inv, const QString& amount) {
    SubsidyUpdate values;
    values.invId = QString::asprintf("%d", inv.id);
    values.allopatry = TravelSummaryJson::Lines(inv.allopatry, amount);
    g_ServiceClient.UpdateSubsidy(m_bill.bid, values);
}

// False when the commit ends here (nothing changed, or the organisation's
// custom fields changed meanwhile).
bool CViewExpenseList::CommitCustomField(const InvoiceInfo& inv, const QString& caption) {
    const QString typed = m_editCell.text();
    for (const TitleFieldInfo& column : std::as_const(g_AppConfig.CustomTitleFields)) {
        if (column.caption != caption) continue;
        const auto stored = inv.mome.constFind(column.key);
        // A key the invoice lacks counts as empty, so leaving such a field blank sends nothing.
        // Clearing a field that has a stored value is a change and is sent.
        if ((stored != inv.mome.cend() && *stored == typed) || (typed.isEmpty() && stored == inv.mome.cend())) {
            m_editCell.hide();
            return false;
        }
    }
    // The two lists run in parallel and hold all custom fields, not just the edited one. The
    // others keep their stored value, or an empty one where the invoice has none.
    QStringList keys;
    QStringList values;
    for (const TitleFieldInfo& column : std::as_const(g_AppConfig.CustomTitleFields)) {
        keys.append(column.key);
        values.append(column.caption == caption ? typed : inv.mome.value(column.key));
    }
    QString message;
    const int code = g_ServiceClient.UpdateMome(inv.id, CAppUtility::BuildJsonObject(values, keys), 3, message);
    if (code == 0) ReloadAfterEdit(inv.id, true);
    if (code == CServiceClient::kCustomFieldsChanged) {
        // Rebuilt before the message, so the new columns are in place while the user reads it.
        RebuildCustomColumns();
        AppMessageBox(this, message, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

// The order matters: the fields are synchronised first, the groups and columns are then read from
// the configuration, and the rows come last because BuildColumns empties the list.
void CViewExpenseList::RebuildCustomColumns() {
    CAppUtility::SyncCustomFields();
    CAppUtility::GetColumnGroups(m_vecColumnGroups, kList);
    LoadColumns();
    BuildColumns();
    RefillRows();
}

// Shown whatever the service answered; timer 3 puts the status bar back.
void CViewExpenseList::ShowAmountStatus(bool capped) {
    if (auto* frame = qobject_cast<CMainFrame*>(AppMainWindow())) {
        if (capped)
            frame->SetStatusText(QStringLiteral("【实报金额】小于等于【票面金额】，如果超出，以最大值赋值！"),
                                 QColor(255, 0, 0));
        else
            frame->SetStatusText(QStringLiteral("【实报金额】已修改"), QColor(0, 0, 0));
    }
    m_pTimers->SetTimer(kStatusTimer, kStatusMs);
}

void CViewExpenseList::OnCbnKillfocusFeeType() {
    if (m_bill.invoices.isEmpty() || m_nEditRow < 0 || m_nEditRow >= m_bill.invoices.size())
        return m_comboFeeType.hide();
    // A reference into m_bill.invoices, which ReloadAfterEdit replaces; inv must not be read after
    // that call.
    const InvoiceInfo& inv = m_bill.invoices[m_nEditRow];
    QString trueAmount = inv.trueAmount;
    QString cause = inv.cause;
    QString costType = inv.costType;
    const QString caption = m_listInvoice.GetHeaderText(m_nEditColumn).left(256).remove(QLatin1Char(' '));
    // Points at the local value belonging to the edited column, so one comparison and one
    // assignment serve all three. The other two are sent as stored.
    QString* changed = caption == QStringLiteral("费用类型") ? &costType
                       : caption == QStringLiteral("事由")   ? &cause
                       : caption == QStringLiteral("实报金额") ? &trueAmount
                                                               : nullptr;
    if (changed != nullptr) {
        const QString text = changed == &costType ? m_comboFeeType.currentText() : m_editCell.text();
        if (text == *changed) return m_comboFeeType.hide();
        *changed = text;
    }
    QString message;
    const int code = g_ServiceClient.UpdateReimb(inv.id, trueAmount, cause, costType, message);
    // Only a negative code counts as a failure here; zero and above lead to the reload.
    if (code < 0)
        AppMessageBox(this, message, MB_OK | MB_ICONERROR);
    else
        ReloadAfterEdit(inv.id, false);
    m_comboFeeType.hide();
}

// The edited invoice keeps its row even when a sort would move it.
void CViewExpenseList::ReloadAfterEdit(int editedId, bool keepRowAndSize) {
    QList<InvoiceInfo> shown;
    QString message;
    g_ServiceClient.GetReim(m_bill.bid, m_nExamineFilter, shown, m_vecAllInvoices, message, m_mapSort);
    // Only the edited row is redrawn, so the new order has to match the rows on screen. If invoice
    // 5 was edited in row 0 and the answer is 8, 9, 5, it is moved back to give 5, 8, 9.
    if (keepRowAndSize && !m_mapSort.isEmpty() && m_nEditRow >= 0 && m_nEditRow < shown.size()) {
        const auto edited = std::find_if(shown.begin(), shown.end(),
                                         [editedId](const InvoiceInfo& inv) { return inv.id == editedId; });
        // An invoice the filter now leaves out is not found, and the order stays as received.
        // takeAt runs before insert, so m_nEditRow is still a valid position in the shortened
        // list.
        if (edited != shown.end()) shown.insert(m_nEditRow, shown.takeAt(edited - shown.begin()));
    }
    // The row must exist both in the list and in the answer, which may be shorter than before.
    if (m_nEditRow >= 0 && m_nEditRow < m_listInvoice.GetItemCount() && m_nEditRow < shown.size())
        AddRow(shown[m_nEditRow], false, m_nEditRow);
    if (keepRowAndSize) AutoSizeColumns();
    // Must come before the pane is refreshed, since ShowFormInFormPane passes on m_bill.
    m_bill.invoices = shown;
    ShowFormInFormPane();
}

// The pane is given temporary copies of the form and of all its invoices, not the members
// themselves. Without a pane of this class nothing happens.
void CViewExpenseList::ShowFormInFormPane() {
    if (auto* formPane = qobject_cast<CViewExpenseShowTable*>(m_pFormPane))
        formPane->ShowBill(ReimburseBillInfo(m_bill), QList<InvoiceInfo>(m_vecAllInvoices), false);
}
