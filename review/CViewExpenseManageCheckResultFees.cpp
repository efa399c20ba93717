// The fee-type rows of the verdict pane, the reasons typed into them and
// into the form's boxes, and which verdict button those allow.
#include "CViewExpenseManageCheckResult.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CJsonParser.h>
#include <NumberText.h>
#include <PlaceCellEditor.h>

namespace {

constexpr int kRejected = 3;
constexpr int kAttachmentEntry = 101;
const QString kReasonPlaceholder = QStringLiteral("请输入驳回原因");
const QString kReasonCaption = QStringLiteral("驳回原因");

// Fresh rows hold the placeholder as their real cell text, so it has to count as no reason;
// otherwise an untouched row would already call for a rejection.
bool IsPlaceholderOrEmpty(const QString& reason) {
    return reason.isEmpty() || reason.compare(kReasonPlaceholder, Qt::CaseInsensitive) == 0;
}

}  // namespace

// Text that is not a JSON object leaves no history.
void CViewExpenseManageCheckResult::ReadReasonHistory() {
    // Both are emptied before the parse, so a form with no readable errorInfo cannot show the
    // reasons of the form displayed before it.
    m_strLastFormReason.clear();
    m_mapFeeReasonHistory.clear();
    CJsonParser parser;
    // The text goes to the parser as GBK bytes, which is why the fee names are converted back from
    // GBK before they become map keys.
    if (m_form.errorInfo.isEmpty() || !parser.Parse(CAppUtility::CStringToGbkString(m_form.errorInfo))) return;
    // The keys "bill" and "fee" are the ones FeeAndFormReasonsText writes. The form's reason is
    // read first, so it survives when "fee" is missing or not an object.
    m_strLastFormReason = parser.GetString("bill");
    const Json::Value fee = parser.GetValue("fee");
    if (!fee.isObject()) return;
    for (const std::string& name : fee.getMemberNames())
        m_mapFeeReasonHistory.insert(CAppUtility::GbkStringToCString(QByteArray::fromStdString(name)),
                                     JsonValueToCString(fee[name]));
}

void CViewExpenseManageCheckResult::ShowLastFormReason() {
    const bool shown = !m_strLastFormReason.isEmpty();
    m_staticLastReasonText.setText(m_strLastFormReason);
    m_staticLastReason.setVisible(shown);
    m_staticLastReasonText.setVisible(shown);
}

void CViewExpenseManageCheckResult::FillFeeTypeList() {
    // The history has to be read before the label and the history column are filled, as both show
    // what it leaves in the members.
    ReadReasonHistory();
    ShowLastFormReason();
    m_editFormReason.clear();
    m_listFee.DeleteAllItems();
    for (const FeeTypeInfo& feeType : std::as_const(m_feeTypes)) {
        const int row = m_listFee.InsertItem(m_listFee.GetItemCount(), feeType.name);
        // Earlier reasons go into the history column while the reason column starts at the
        // placeholder, so an old reason alone does not make a rejection possible.
        m_listFee.SetItemText(row, kColumnReason, kReasonPlaceholder);
        m_listFee.SetItemText(row, kColumnHistory, m_mapFeeReasonHistory.value(feeType.name));
        const double sum = FeeSum(feeType.name);
        m_listFee.SetItemText(row, kColumnSum, QString::asprintf("%.2f", sum));
        const auto limit = std::find_if(m_form.userfee.cbegin(), m_form.userfee.cend(),
                                        [&](const StringPair& entry) { return entry.key == feeType.name; });
        // A fee type without an entry gets 0, and a limit of 0 or less means unlimited: the cell
        // then shows the no-limit text and the sum is not coloured.
        const int limitValue = limit != m_form.userfee.cend() ? LeadingInteger(limit->value) : 0;
        m_listFee.SetItemText(row, kColumnLimit, limitValue > 0 ? limit->value : QStringLiteral("无上限"));
        // Reaching the limit is still allowed: with a limit of 500, a sum of 500.00 keeps its
        // colour and 500.01 turns red.
        if (limitValue > 0 && limitValue < sum) m_listFee.SetCellTextColor(row, kColumnSum, RGB(255, 0, 0));
    }
}

// Attachment entries claim nothing.
double CViewExpenseManageCheckResult::FeeSum(const QString& feeType) const {
    double sum = 0;
    for (const InvoiceInfo& invoice : m_form.invoices) {
        if (invoice.invoiceType == kAttachmentEntry) continue;
        // The invoice's own cost type wins; the configuration is asked for a name when that is
        // empty. Amounts of 100.50 and 20 under one type add up to 120.50.
        const QString type = invoice.costType.isEmpty() ? g_AppConfig.GetFeeTypeName(invoice) : invoice.costType;
        if (type == feeType) sum += LeadingDecimal(invoice.trueAmount);
    }
    return sum;
}

// AnyFeeReason and FeeAndFormReasonsText both go through this test, so the buttons and the text
// that is sent agree on which rows have a reason.
bool CViewExpenseManageCheckResult::HasFeeReason(int row) const {
    return !IsPlaceholderOrEmpty(m_listFee.GetItemText(row, kColumnReason));
}

bool CViewExpenseManageCheckResult::AnyFeeReason() const {
    for (int row = 0; row < m_listFee.GetItemCount(); ++row)
        if (HasFeeReason(row)) return true;
    return false;
}

// Exactly one of the two is usable.
void CViewExpenseManageCheckResult::UpdateVerdictButtons() {
    const bool anyRejected = std::any_of(m_form.invoices.cbegin(), m_form.invoices.cend(),
                                         [](const InvoiceInfo& invoice) { return invoice.reimbursementState == kRejected; });
    // One source is enough: a single rejected invoice makes reject usable and pass unusable even
    // when nothing has been typed.
    const bool rejecting = anyRejected || AnyFeeReason() || !m_editFormReason.text().isEmpty();
    SetButtonUsable(m_btnReject, rejecting);
    SetButtonUsable(m_btnPass, !rejecting);
}

void CViewExpenseManageCheckResult::OnFeeListClick(const NMITEMACTIVATE& item) {
    // The clicked cell is remembered because OnReasonEditKillFocus writes the text back to this
    // row and column.
    m_nEditRow = item.iItem;
    m_nEditColumn = item.iSubItem;
    // The reason column is recognised by its header caption, so the caption set on the list must
    // stay equal to kReasonCaption.
    if (m_nEditRow < 0 || m_listFee.GetHeaderText(m_nEditColumn) != kReasonCaption) return;
    PlaceCellEditor(m_listFee, m_nEditRow, m_nEditColumn, m_editCell);
    // Only the left and top edges move, by 2 pixels each, so the editor shrinks and stays inside
    // the cell's right and bottom edges.
    m_editCell.setGeometry(m_editCell.geometry().adjusted(2, 2, 0, 0));
    if (IsPlaceholderOrEmpty(m_editCell.text())) m_editCell.clear();
}

void CViewExpenseManageCheckResult::OnReasonEditKillFocus() {
    // A focus loss while the editor is hidden must not write its old text into the cell again.
    if (!m_editCell.isVisible() || m_listFee.GetHeaderText(m_nEditColumn) != kReasonCaption) return;
    const QString reason = m_editCell.text();
    // An emptied editor puts the placeholder back, which withdraws the row's reason.
    m_listFee.SetItemText(m_nEditRow, m_nEditColumn, reason.isEmpty() ? kReasonPlaceholder : reason);
    m_editCell.hide();
    m_listFee.FitColumnsToText(0);
    // This comes after the cell is written, because the button state is worked out from the list's
    // texts.
    UpdateVerdictButtons();
}

// A typed character past the 80th is not refused as it comes: the box keeps
// its first 80, whichever one was typed.
void CViewExpenseManageCheckResult::KeepFirstCharacters(QLineEdit& box) {
    if (box.text().size() <= kMaxBoxText) return;
    // Cursor and selection are read before setText, which drops the selection and moves the cursor
    // to the end.
    const int selectionStart = box.hasSelectedText() ? box.selectionStart() : box.cursorPosition();
    const int selectionLength = box.hasSelectedText() ? int(box.selectedText().size()) : 0;
    // Without the blocker setText would emit textChanged in the middle of the cut;
    // OnFormReasonChange updates the buttons itself afterwards.
    const QSignalBlocker quiet(box);
    box.setText(box.text().left(kMaxBoxText));
    // With a limit of 80, a cursor at 81 goes to 80, while one at 5 stays there and the last
    // character falls off. A selection of 20 from 70 keeps min(20, 10) = 10 characters.
    const int start = std::min(selectionStart, kMaxBoxText);
    if (selectionLength > 0)
        box.setSelection(start, std::min(selectionLength, kMaxBoxText - start));
    else
        box.setCursorPosition(start);
    box.setFocus();
}

void CViewExpenseManageCheckResult::OnFormReasonChange() {
    KeepFirstCharacters(m_editFormReason);
    UpdateVerdictButtons();
}

void CViewExpenseManageCheckResult::OnVoucherChange() { KeepFirstCharacters(m_editVoucher); }
