// The invoice list: its columns from the ledger's column settings, the rows
// of the page, their checks and the selection across pages, the page label.
#include "CViewBillManage.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <PlaceCellEditor.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Must equal the constant of the same name used by the header's commands, or a column change would
// be stored for one list and read from another.
constexpr int kLedgerList = 2;
constexpr COLORREF kRecheckColour = RGB(255, 0, 0);
constexpr COLORREF kAttachmentColour = RGB(255, 100, 0);

bool NeedsNoRecheck(const InvoiceInfo& invoice) { return invoice.veragainState == 2 || invoice.veragainState == 3; }

// Keys whose text ends the work for the column.
std::optional<QString> FinalText(const InvoiceInfo& invoice, const QString& key) {
    if (key == QLatin1String("examineState")) return invoice.examineStateDesc;
    if (key == QLatin1String("invoiceType")) return invoice.invoiceTypeDesc;
    // Only the first two characters of the description are shown.
    if (key == QLatin1String("inputType")) return invoice.inputTypeDesc.left(2);
    if (key == QLatin1String("collectionType")) return invoice.collectionTypeDesc;
    if (key == QLatin1String("createTime")) return invoice.createTime;
    if (key == QLatin1String("billingDate")) return invoice.billingDate;
    if (key == QLatin1String("totalAmount")) return invoice.totalAmount;
    if (key == QLatin1String("amountTax")) return invoice.amountTax;
    if (key == QLatin1String("orgId")) return CAppUtility::GetOrgNameById(invoice.orgId);
    // No value means "not one of these keys". An empty text from a key above still counts as an
    // answer and leaves the cell blank.
    return std::nullopt;
}

// Keys whose text a custom value or a display field of the same key may
// still replace.
QString RecordText(const InvoiceInfo& invoice, const QString& key) {
    if (key == QLatin1String("inputer")) return invoice.inputer;
    if (key == QLatin1String("inputTime")) {
        QString formatted;
        // A time that can't be formatted is shown as it was received.
        return CAppUtility::FormatDateTime(invoice.inputTime, formatted) ? formatted : invoice.inputTime;
    }
    if (key == QLatin1String("operator")) return invoice.operatorName;
    if (key == QLatin1String("userName")) return invoice.userName;
    if (key == QLatin1String("costType")) return invoice.costType;
    if (key == QLatin1String("trueAmount")) return invoice.trueAmount;
    if (key == QLatin1String("cause")) return invoice.cause;
    if (key == QLatin1String("pushState")) return invoice.pushState;
    if (key == QLatin1String("buySale")) return invoice.buySaleDesc;
    // Unknown keys, custom fields among them, start out empty and get their text from the later
    // rules in CellText, if there is one.
    return QString();
}

}  // namespace

void CViewBillManage::LoadColumnSet() { m_vecColumns = g_AppConfig.GetListColumns(kLedgerList, m_nMaxColumnOrder); }

// Rebuilds the columns from freshly loaded settings. This also empties the rows, so callers follow
// it with FillList.
void CViewBillManage::SetupListColumns() {
    m_listInvoice.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    const double s = g_AppUtility.GetScale();
    // Applies only 80 percent of the enlargement: at scale 1.5 a width of 24 becomes 33.6, cut to
    // 33, whereas the image column below takes the full 36.
    const auto scaled = [s](double v) { return (s - 1) * v * 0.8 + v; };
    m_listInvoice.SetScaledInvoiceListMetrics(s);
    m_listInvoice.DeleteAllItems();
    while (m_listInvoice.Model().ColumnCount() > 0) m_listInvoice.DeleteColumn(0);
    LoadColumnSet();
    m_listInvoice.InsertColumn(0, QString(), LVCFMT_LEFT, int(scaled(24)));
    m_listInvoice.InsertImageColumn(1, int(24 * s), 2, QString(), 1);
    // Columns 0 and 1 are the check box and the attachment image; configured columns start at 2.
    // Hidden ones use up no number, and AddInvoiceRow has to count the same way.
    int column = 2;
    for (const TitleFieldInfo& info : std::as_const(m_vecColumns)) {
        if (info.bShow == 0) continue;
        // Input time gets an image column because its header shows the sort direction; 3 is the
        // unsorted image used by the header click.
        if (info.key == QLatin1String("inputTime"))
            m_listInvoice.InsertImageColumn(column, 100, 3, info.caption, 2);
        else
            m_listInvoice.InsertColumn(column, info.caption, LVCFMT_LEFT, 100);
        ++column;
    }
    AutoFitColumns();
}

void CViewBillManage::AutoFitColumns() { m_listInvoice.FitColumnsToText(1); }

// Row i shows m_vecInvoices[i]. SyncSelection and OnListClick rely on that pairing, so the vector
// must not be reordered without filling the list again.
void CViewBillManage::FillList() {
    m_listInvoice.DeleteAllItems();
    int checked = 0;
    for (int i = 0; i < m_vecInvoices.size(); ++i) {
        const InvoiceInfo& invoice = m_vecInvoices[i];
        AddInvoiceRow(invoice, i);
        // The selection outlives the page, so rows ticked earlier get their checks back when their
        // page is shown again.
        const int entries = m_vecSelected.CountOf(invoice.id);
        if (entries > 0) m_listInvoice.SetCheck(i, true);
        checked += entries;
    }
    // The test against 0 keeps the header clear on an empty page, where 0 would equal 0. The total
    // below is guarded for the same reason.
    m_listInvoice.SetHeaderCheck(checked == m_vecInvoices.size() && checked != 0);
    GetDlgItem<QCheckBox>(IDC_CHECK_ALL_PAGES)->setChecked(m_nTotal != 0 && m_vecSelected.size() >= m_nTotal);
    AutoFitColumns();
}

void CViewBillManage::AddInvoiceRow(const InvoiceInfo& invoice, int row) {
    m_listInvoice.InsertItem(row, QString());
    if (!invoice.annexid.isEmpty()) {
        m_listInvoice.SetCellImage(row, 1, 1, 2);
        m_listInvoice.SetCellTextColor(row, 1, kAttachmentColour);
    }
    // Incremented before use, so the first shown column is 2.
    int c = 1;
    for (const TitleFieldInfo& info : std::as_const(m_vecColumns)) {
        if (info.bShow == 0) continue;
        ++c;
        // Only the configured columns turn red; the attachment cell in column 1 keeps its own
        // colour.
        if (NeedsNoRecheck(invoice)) m_listInvoice.SetCellTextColor(row, c, kRecheckColour);
        m_listInvoice.SetItemText(row, c, CellText(invoice, info.key, row));
    }
}

// The rules in their order, the last one that writes the cell winning: the
// record's own text, then a custom value, then a display field of the key.
QString CViewBillManage::CellText(const InvoiceInfo& invoice, const QString& key, int row) const {
    // Numbering runs on across pages: row 4 of page 3 with 20 per page gives 4 + 40 + 1 = 45. A
    // page length that isn't a number counts as 0, and each page then starts at 1.
    if (key == QLatin1String("index"))
        return QString::number(row + (m_nCurPage - 1) * m_strPageLength.toInt() + 1);
    if (const std::optional<QString> text = FinalText(invoice, key)) return *text;
    QString text = RecordText(invoice, key);
    const auto custom = invoice.mome.constFind(key);
    // A custom value that is present but empty still replaces the record's text.
    if (custom != invoice.mome.cend()) text = custom.value();
    // The first display field with the key decides; its goods list is shortened to a summary.
    for (const FieldItem& field : invoice.fields)
        if (field.field == key) return key == QLatin1String("invoiceLists") ? CAppUtility::SummariseGoods(field.value) : field.value;
    return text;
}

// The selection follows the rows' checks; the header's box and "所有页全选"
// follow the selection.
void CViewBillManage::SyncSelection() {
    // An empty list starts as unchecked, otherwise the header would end up ticked with no rows.
    bool unchecked = m_listInvoice.GetItemCount() == 0;
    // Only the invoices of this page are touched; selections from other pages stay as they are.
    for (int i = 0; i < m_listInvoice.GetItemCount() && i < m_vecInvoices.size(); ++i) {
        const InvoiceInfo& invoice = m_vecInvoices[i];
        if (m_listInvoice.GetCheck(i)) {
            // Checked first because OnListClick may have appended the invoice already, and a
            // second entry would distort the size compared with the total.
            if (!m_vecSelected.Contains(invoice.id)) m_vecSelected.Append(invoice);
        } else {
            m_vecSelected.RemoveFirst(invoice.id);
            unchecked = true;
        }
    }
    m_listInvoice.SetHeaderCheck(!unchecked);
    GetDlgItem<QCheckBox>(IDC_CHECK_ALL_PAGES)
        ->setChecked(m_vecSelected.size() >= m_nTotal && m_nTotal != 0 && !m_vecSelected.isEmpty());
}

void CViewBillManage::UpdatePageLabel() {
    // With 3 pages and 45 invoices the label reads "共3页  45条". The page field is overwritten too,
    // so a number typed there but not yet used is lost.
    GetDlgItem<QLabel>(IDC_STATIC_PAGE)->setText(QString::fromUtf8("共%1页  %2条").arg(m_nPageCount).arg(m_nTotal));
    GetDlgItem<QLineEdit>(IDC_EDIT_PAGE)->setText(QString::number(m_nCurPage));
}

// A click in a row's check-box cell flips its check; the list has flipped
// it already when the click was on the box itself. A click on a custom
// field's cell opens the editor over it.
void CViewBillManage::OnListClick(const NMITEMACTIVATE& item) {
    for (int i = 0; i < m_listInvoice.GetItemCount() && i < m_vecInvoices.size(); ++i) {
        QRect zone;
        m_listInvoice.GetSubItemRect(i, 0, LVIR_LABEL, zone);
        // Taken before the zone is widened, since the box's position is worked out from the
        // original label rectangle.
        const QRect box = m_listInvoice.CheckBoxRect(zone);
        zone.setLeft(zone.left() - m_listInvoice.GetColumnWidth(0));
        if (!zone.contains(item.ptAction)) continue;
        if (!box.contains(item.ptAction)) m_listInvoice.SetCheck(i, !m_listInvoice.GetCheck(i));
        // By now the check has its new state whether the list or the line above flipped it, so
        // both kinds of click are handled alike.
        if (m_listInvoice.GetCheck(i)) {
            ++m_nPageChecked;
            m_vecSelected.Append(m_vecInvoices[i]);
        } else {
            --m_nPageChecked;
            m_vecSelected.RemoveAll(m_vecInvoices[i].id);
        }
    }
    // Runs after the loop so that the header and the all-pages box reflect the changed selection.
    SyncSelection();
    m_nEditRow = item.iItem;
    m_nEditColumn = item.iSubItem;
    // -1 means the click hit no row or no column. The position is stored even then, but no editor
    // is opened.
    if (m_nEditRow == -1 || m_nEditColumn == -1) return;
    if (CustomColumnOf(m_nEditColumn) != nullptr) PlaceCellEditor(m_listInvoice, m_nEditRow, m_nEditColumn, m_editCellValue);
}
