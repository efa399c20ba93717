// One row per invoice of the form: the cell texts by column key, the colours
// of the check results, and the invoices that miss a required field.
#include "CViewExpenseList.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <Globals.h>
#include <RequiredFields.h>

#include <QSet>

namespace {

constexpr int kAttachmentType = 101;
// Column 1 takes the paper clip and the keyed columns start at 2; column 0 carries the tick box.
constexpr int kMarkerColumn = 1;
constexpr int kFirstDataColumn = 2;
constexpr int kRejectedForm = 3;
constexpr int kSuspectedInvoice = 5;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kSuspected = RGB(237, 175, 31);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kMarkerColour = RGB(255, 100, 0);

bool IsAttachment(const InvoiceInfo& invoice) { return invoice.invoiceType == kAttachmentType; }

bool CheckFailed(int examineState) { return examineState == 1 || examineState == 6 || examineState == 7; }

// The cells that an attachment record leaves empty.
bool LeftEmptyForAttachment(const QString& key) {
    static const QSet<QString> keys{QStringLiteral("index"),      QStringLiteral("examineState"),
                                    QStringLiteral("costType"),   QStringLiteral("totalAmount"),
                                    QStringLiteral("trueAmount"), QStringLiteral("collectionType")};
    return keys.contains(key);
}

// Looks in mome first, so a custom value hides a field of the same key, for attachments too.
// Otherwise the first field with the key decides, and a key found nowhere gives an empty text.
QString FieldText(const InvoiceInfo& invoice, const QString& key) {
    const auto custom = invoice.mome.constFind(key);
    if (custom != invoice.mome.cend()) return custom.value();
    for (const FieldItem& field : invoice.fields) {
        if (field.field != key) continue;
        // Of an attachment's own fields only its amount is shown.
        if (IsAttachment(invoice)) return key == QLatin1String("amountTax") ? field.value : QString();
        return key == QLatin1String("invoiceLists") ? CAppUtility::SummariseGoods(field.value) : field.value;
    }
    return {};
}

}  // namespace

// With bInsert the row goes to the end and the row argument is not used; otherwise that row is
// overwritten in place. Returns the index of the row written.
int CViewExpenseList::AddRow(const InvoiceInfo& inv, bool bInsert, int row) {
    const int r = bInsert ? m_listInvoice.InsertItem(m_listInvoice.GetItemCount(), QString()) : row;
    if (!inv.annexid.isEmpty() && !IsAttachment(inv))
        m_listInvoice.SetCellImage(r, kMarkerColumn, kImageClip, kImageClipSelected);
    else
        m_listInvoice.SetItemText(r, kMarkerColumn, QString());
    m_listInvoice.SetCellTextColor(r, kMarkerColumn, kMarkerColour);
    int column = kFirstDataColumn;
    for (const TitleFieldInfo& info : std::as_const(m_vecColumns)) {
        // A hidden entry takes up no list column: with the second of three hidden, the first lands
        // in column 2 and the third in column 3. The header has to count the same way, or texts
        // land under the wrong titles.
        if (info.bShow == 0) continue;
        const bool empty = IsAttachment(inv) && LeftEmptyForAttachment(info.key);
        m_listInvoice.SetItemText(r, column, empty ? QString() : CellText(inv, info.key, r));
        ColourCells(inv, info.key, r, column);
        ++column;
    }
    return r;
}

// The keys listed here are answered before FieldText is asked, so neither mome nor fields can
// replace them. A time that cannot be formatted is shown as it came, and index counts from 1, so
// row 0 shows 1.
QString CViewExpenseList::CellText(const InvoiceInfo& inv, const QString& key, int row) const {
    if (key == QLatin1String("inputTime")) {
        QString formatted;
        return CAppUtility::FormatDateTime(inv.inputTime, formatted) ? formatted : inv.inputTime;
    }
    if (key == QLatin1String("buySale")) return inv.buySaleDesc;
    if (key == QLatin1String("invoiceType")) return CAppUtility::GetInvoiceTypeName(inv.invoiceType);
    if (key == QLatin1String("index")) return QString::number(row + 1);
    if (key == QLatin1String("rejectInfo")) return inv.rejectInfo;
    if (key == QLatin1String("examineState")) return inv.examineStateDesc;
    if (key == QLatin1String("costType")) return inv.costType;
    if (key == QLatin1String("totalAmount")) return inv.totalAmount;
    if (key == QLatin1String("trueAmount")) return inv.trueAmount;
    if (key == QLatin1String("cause")) return inv.cause;
    if (key == QLatin1String("pushState")) return inv.pushState;
    if (key == QLatin1String("reimbursementState")) return inv.reimbursementStateDesc;
    if (key == QLatin1String("collectionType")) return inv.collectionTypeDesc;
    return FieldText(inv, key);
}

void CViewExpenseList::ColourRow(int row, int column, COLORREF colour) {
    m_listInvoice.SetCellTextColor(row, column, colour);
    m_listInvoice.SetRowTextColor(row, colour);
}

// The row takes the colour of each colouring column in turn: where two
// rules apply, the later column wins.
void CViewExpenseList::ColourCells(const InvoiceInfo& inv, const QString& key, int row, int column) {
    // Black is written as well as the warning colours, because AddRow also overwrites existing
    // rows: an invoice going from state 6 to 2 has to lose its red.
    if (key == QLatin1String("examineState") && !IsAttachment(inv)) {
        if (CheckFailed(inv.examineState))
            ColourRow(row, column, kRed);
        else
            ColourRow(row, column, inv.examineState == kSuspectedInvoice ? kSuspected : kBlack);
    } else if (key == QLatin1String("reimbursementState") && inv.reimbursementState == kRejectedForm) {
        ColourRow(row, column, kRed);
    }
}

// The selection goes with the old rows here, unlike in ReconcileRows. Redrawing stays off until
// the new rows stand.
void CViewExpenseList::RefillRows() {
    m_listInvoice.SetRedraw(false);
    m_listInvoice.DeleteAllItems();
    for (const InvoiceInfo& invoice : std::as_const(m_bill.invoices)) AddRow(invoice, true, 0);
    m_listInvoice.SetRedraw(true);
}

// Goes through the whole form instead of stopping at the first error, so that each incomplete
// invoice's id is collected. The rows to mark are then found in m_bill by id.
bool CViewExpenseList::CheckRequiredFields(const ReimburseBillInfo& bill) {
    bool complete = true;
    for (const InvoiceInfo& invoice : bill.invoices) {
        if (!RequiredFields::HasFieldError(invoice, g_AppConfig.InvoiceFields)) continue;
        complete = false;
        m_vecIncompleteIds.append(invoice.id);
    }
    if (!complete) {
        MarkIncompleteRows();
        m_listInvoice.viewport()->update();
    }
    return complete;
}

// A row outside the form counts as having nothing missing and gives 0.
int CViewExpenseList::HasEmptyRequiredField(const ReimburseBillInfo& bill, int row) const {
    if (row < 0 || row >= bill.invoices.size()) return 0;
    return RequiredFields::HasEmptyRequiredField(bill.invoices[row], g_AppConfig.InvoiceFields) ? 1 : 0;
}

// AddRow can write its own colours over the red, so this has to run again after rows were
// rewritten, as both poll ticks do. Matching by id lets the marks follow an invoice that a sort
// moved.
void CViewExpenseList::MarkIncompleteRows() {
    if (m_vecIncompleteIds.isEmpty()) return;
    const int columns = m_listInvoice.GetHeaderCtrl()->GetItemCount();
    for (int row = 0; row < m_listInvoice.GetItemCount() && row < m_bill.invoices.size(); ++row) {
        if (!m_vecIncompleteIds.contains(m_bill.invoices[row].id)) continue;
        m_listInvoice.SetRowTextColor(row, kRed);
        for (int column = 0; column < columns; ++column) m_listInvoice.SetCellTextColor(row, column, kRed);
    }
}
