#include "CViewBillInputPurchase.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <PlaceCellEditor.h>
#include <RequiredFields.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

constexpr COLORREF kFailedColour = RGB(255, 0, 0);
constexpr COLORREF kSuspectedColour = RGB(237, 175, 31);
constexpr COLORREF kNormalColour = RGB(0, 0, 0);
constexpr COLORREF kAttachmentColour = RGB(255, 100, 0);
constexpr int kAttachmentType = 101;

// The examineState and collectionType values of the filter boxes' items.
const QStringList kExamineStateValues{"", "2", "1", "3", "5"};
const QStringList kCollectionTypeValues{"", "1", "3", "4", "5"};

qsizetype IndexOfInvoice(const QList<InvoiceInfo>& invoices, int id) {
    const auto found = std::find_if(invoices.cbegin(), invoices.cend(), [id](const InvoiceInfo& i) { return i.id == id; });
    return found == invoices.cend() ? -1 : found - invoices.cbegin();
}

}  // namespace

// The list request of every page load: the company filter, the signed-in
// user, the settings of the first company (0 while the company list is
// empty), the two filter texts and the page shown.
int CViewBillInputPurchase::RequestListPage() {
    QString message;
    return RequestListPage(message);
}

int CViewBillInputPurchase::RequestListPage(QString& message) {
    return CurrentListQuery().GetPage(m_nCurPage, m_nPageSize, m_vecInvoice, m_nTotalCount, m_nTotalPages, message);
}

void CViewBillInputPurchase::ReloadFirstPage() {
    m_vecChecked.clear();
    m_nCurPage = 1;
    m_vecInvoice.clear();
    RequestListPage();
    m_listInvoice.DeleteAllItems();
    for (const InvoiceInfo& invoice : std::as_const(m_vecInvoice)) AddInvoiceRow(invoice, true, 0);
    if (m_vecInvoice.isEmpty()) {
        m_curInvoice = InvoiceInfo();
        ClearPreviewPanes();
    } else {
        m_curInvoice = m_vecInvoice.first();
    }
    BuildCheckPanel(m_curInvoice.linkInfo);
    UpdatePageLabel();
    SyncCheckedSet();
    GetDlgItem<QLineEdit>(IDC_EDIT_PAGE)->setText(QString::number(m_nCurPage));
    // Page 1 may hold longer texts than the page shown before it.
    AutoSizeColumns();
}

void CViewBillInputPurchase::RefillList() {
    LoadListColumns();
    InitListColumns();
    for (const InvoiceInfo& invoice : std::as_const(m_vecInvoice)) AddInvoiceRow(invoice, true, 0);
    SyncCheckedSet();
    LayoutListArea();
    FillCompanyTree();
    AutoSizeColumns();
}

void CViewBillInputPurchase::LoadListColumns() {
    m_vecColumns.clear();
    m_vecColumns = g_AppConfig.GetListColumns(1, m_nMaxColumnOrder);
}

void CViewBillInputPurchase::InitListColumns() {
    m_listInvoice.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_CHECKBOXES |
                                   LVS_EX_GRIDLINES);
    m_listInvoice.SetHeaderCheck(false);
    m_dScale = g_AppUtility.GetScale();
    m_listInvoice.SetScaledInvoiceListMetrics(m_dScale);

    m_listInvoice.DeleteAllItems();
    while (m_listInvoice.Model().ColumnCount() > 0) m_listInvoice.DeleteColumn(0);
    LoadListColumns();
    const int narrow = int(24 * m_dScale);
    m_listInvoice.InsertColumn(0, QString(), LVCFMT_LEFT, narrow);
    m_listInvoice.InsertImageColumn(1, narrow, 2, QString(), 1);
    int column = 2;
    for (const TitleFieldInfo& info : std::as_const(m_vecColumns))
        if (info.bShow != 0) m_listInvoice.InsertColumn(column++, info.caption, LVCFMT_LEFT, 100);
    AutoSizeColumns();
}

void CViewBillInputPurchase::AutoSizeColumns() { m_listInvoice.FitColumnsToText(1); }

int CViewBillInputPurchase::AddInvoiceRow(const InvoiceInfo& invoice, bool bInsert, int nRow) {
    int r = nRow;
    if (bInsert) {
        r = m_listInvoice.GetItemCount();
        m_listInvoice.InsertItem(r, QString());
        if (r == 0) {
            m_listInvoice.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_curInvoice = invoice;
        }
    }
    // An attachment record linked to its invoice shows as an empty row.
    const bool attachment = invoice.invoiceType == kAttachmentType;
    if (attachment && !invoice.annexid.isEmpty()) return r;
    if (!invoice.annexid.isEmpty()) {
        m_listInvoice.SetCellImage(r, 1, 1, 2);
        m_listInvoice.SetCellTextColor(r, 1, kAttachmentColour);
    }
    if (IndexOfInvoice(m_vecChecked, invoice.id) >= 0) m_listInvoice.SetCheck(r, true);
    FillRowColumns(invoice, r);
    // A loose attachment record shows its tax amount in column 4, over what
    // that column's own rule wrote.
    if (attachment) {
        for (const FieldItem& field : invoice.fields)
            if (field.field == QLatin1String("amountTax") && !field.value.isEmpty()) {
                m_listInvoice.SetItemText(r, 4, field.value);
                break;
            }
    }
    return r;
}

// Only shown entries have a list column: a hidden entry may still carry an
// order among the shown ones (the shipped column files have such), and its
// text must not push the later texts out from under their captions.
void CViewBillInputPurchase::FillRowColumns(const InvoiceInfo& invoice, int nRow) {
    int column = 2;
    for (const TitleFieldInfo& info : std::as_const(m_vecColumns)) {
        if (info.bShow == 0) continue;
        m_listInvoice.SetItemText(nRow, column, ColumnText(invoice, info.key, nRow));
        if (info.key == QLatin1String("examineState")) SetStateColours(invoice, nRow, column);
        ++column;
    }
}

int CViewBillInputPurchase::ColumnOfKey(const QString& key) const {
    int column = 2;
    for (const TitleFieldInfo& info : m_vecColumns) {
        if (info.bShow == 0) continue;
        if (info.key == key) return column;
        ++column;
    }
    return -1;
}

QString CViewBillInputPurchase::ColumnText(const InvoiceInfo& invoice, const QString& key, int nRow) const {
    if (key == QLatin1String("inputTime")) {
        QString formatted;
        return CAppUtility::FormatDateTime(invoice.inputTime, formatted) ? formatted : invoice.inputTime;
    }
    if (key == QLatin1String("buySale")) return invoice.buySaleDesc;
    if (key == QLatin1String("collectionType")) return CAppUtility::GetCollectionTypeText(invoice.collectionType);
    if (key == QLatin1String("examineState")) return invoice.examineStateDesc;
    if (key == QLatin1String("invoiceCode")) return invoice.invoiceCode;
    if (key == QLatin1String("invoiceNumber")) return invoice.invoiceNumber;
    if (key == QLatin1String("billingDate")) return invoice.billingDate;
    if (key == QLatin1String("totalAmount")) return invoice.totalAmount;
    if (key == QLatin1String("checkCode")) return invoice.checkCode;
    if (key == QLatin1String("invoiceType")) return CAppUtility::GetInvoiceTypeName(invoice.invoiceType);
    if (key == QLatin1String("pushState")) return invoice.pushState;
    if (key == QLatin1String("index")) return QString::number(nRow + (m_nCurPage - 1) * m_nPageSize + 1);
    if (key == QLatin1String("orgId")) return CAppUtility::GetOrgNameById(invoice.orgId);
    for (const FieldItem& field : invoice.fields)
        if (field.field == key)
            return key == QLatin1String("invoiceLists") ? CAppUtility::SummariseGoods(field.value) : field.value;
    return invoice.mome.value(key);
}

// Failures red with the failed check's message as the cell's tip, suspected
// wrong invoices amber with the warning's message. A failed invoice without
// a failed check keeps the colours it had.
void CViewBillInputPurchase::SetStateColours(const InvoiceInfo& invoice, int nRow, int nColumn) {
    QRect cell;
    m_listInvoice.GetSubItemRect(nRow, nColumn, LVIR_BOUNDS, cell);
    QString tip;
    switch (invoice.examineState) {
    case 1:
    case 6:
    case 7:
        for (const CheckItem& check : invoice.linkInfo)
            if (check.code == 2) {
                tip = check.msg;
                ColourRow(nRow, nColumn, kFailedColour);
            }
        break;
    case 5:
        for (const CheckItem& check : invoice.linkInfo)
            if (check.code == 4) tip = check.msg;
        ColourRow(nRow, nColumn, kSuspectedColour);
        break;
    default: ColourRow(nRow, nColumn, HasFieldError(invoice) ? kFailedColour : kNormalColour); break;
    }
    QWidget* viewport = m_listInvoice.viewport();
    m_tipCheck.AddTool(viewport, tip, cell.translated(-viewport->pos()), nRow + kCellTipIdBase);
}

void CViewBillInputPurchase::ColourRow(int nRow, int nColumn, COLORREF colour) {
    m_listInvoice.SetCellTextColor(nRow, nColumn, colour);
    m_listInvoice.SetRowTextColor(nRow, colour);
}

bool CViewBillInputPurchase::HasFieldError(const InvoiceInfo& invoice) const {
    return RequiredFields::HasFieldError(invoice, g_AppConfig.InvoiceFields);
}

void CViewBillInputPurchase::UpdatePageLabel() {
    GetDlgItem<QLabel>(IDC_STATIC_PAGE)->setText(QString::fromUtf8("共%1页  %2条").arg(m_nTotalPages).arg(m_nTotalCount));
    if (m_nCurPage > m_nTotalPages)
        m_nCurPage = m_nTotalPages;
    else if (m_nCurPage <= 0)
        m_nCurPage = 1;
    GetDlgItem<QLineEdit>(IDC_EDIT_PAGE)->setText(QString::number(m_nCurPage));
}

// The checked set follows the rows' check boxes; the header's box and
// "所有页全选" follow the set.
void CViewBillInputPurchase::SyncCheckedSet() {
    const int rows = m_listInvoice.GetItemCount();
    bool allChecked = rows > 0;
    for (int r = 0; r < rows && r < m_vecInvoice.size(); ++r) {
        const InvoiceInfo& invoice = m_vecInvoice[r];
        const qsizetype found = IndexOfInvoice(m_vecChecked, invoice.id);
        if (m_listInvoice.GetCheck(r)) {
            if (found < 0) m_vecChecked.append(invoice);
        } else {
            allChecked = false;
            if (found >= 0) m_vecChecked.removeAt(found);
        }
    }
    m_listInvoice.SetHeaderCheck(allChecked);
    GetDlgItem<QCheckBox>(IDC_CHECK_ALL_PAGES)
        ->setChecked(!m_vecChecked.isEmpty() && m_nTotalCount != 0 && m_vecChecked.size() >= m_nTotalCount);
}

void CViewBillInputPurchase::OnCbnSelchangeExamineState() { ApplyFilters(); }

void CViewBillInputPurchase::OnCbnSelchangeInputWay() { ApplyFilters(); }

void CViewBillInputPurchase::ApplyFilters() {
    m_strExamineState = kExamineStateValues.value(GetDlgItem<QComboBox>(IDC_COMBO_EXAMINE_STATE)->currentIndex());
    m_strCollectionType = kCollectionTypeValues.value(GetDlgItem<QComboBox>(IDC_COMBO_INPUT_WAY)->currentIndex());
    ReloadFirstPage();
}

// A click on column 0's caption checks or clears every row; the list is
// never sorted by a click.
void CViewBillInputPurchase::OnHdnItemclickList(const NMHEADER& header) {
    m_listInvoice.SetRedraw(false);
    if (header.iItem == 0 && m_listInvoice.HasCheckBoxes()) {
        const bool checked = !m_listInvoice.GetHeaderCheck();
        m_listInvoice.SetHeaderCheck(checked);
        for (int r = 0; r < m_listInvoice.GetItemCount(); ++r) m_listInvoice.SetCheck(r, checked);
    }
    SyncCheckedSet();
    m_listInvoice.SetRedraw(true);
}

// A click anywhere in column 0 flips the row's check once: the list itself
// flips it for a click on the box.
void CViewBillInputPurchase::OnNMClickList(const NMITEMACTIVATE& item) {
    if (item.iItem >= 0 && item.iSubItem == 0) {
        QRect cell;
        m_listInvoice.GetSubItemRect(item.iItem, 0, LVIR_LABEL, cell);
        if (!m_listInvoice.CheckBoxRect(cell).contains(item.ptAction))
            m_listInvoice.SetCheck(item.iItem, !m_listInvoice.GetCheck(item.iItem));
    }
    SyncCheckedSet();
    m_nEditRow = item.iItem;
    m_nEditCol = item.iSubItem;
    if (m_nEditRow == -1 || m_nEditCol == -1) return;
    if (IsCustomFieldColumn(m_nEditCol)) PlaceCellEditor(m_nEditRow, m_nEditCol);
}

void CViewBillInputPurchase::PlaceCellEditor(int nRow, int nColumn) {
    ::PlaceCellEditor(m_listInvoice, nRow, nColumn, m_editCell);
}

// The selected row stays marked while the list has no focus. Without a
// selection no row is marked.
void CViewBillInputPurchase::OnNMKillfocusList() {
    m_nSavedSelMark = m_listInvoice.GetSelectionMark();
    if (m_nSavedSelMark >= 0) m_listInvoice.SetItemState(m_nSavedSelMark, LVIS_DROPHILITED, LVIS_DROPHILITED);
}

void CViewBillInputPurchase::OnNMSetfocusList() {
    if (m_nSavedSelMark >= 0) m_listInvoice.SetItemState(m_nSavedSelMark, 0, LVIS_DROPHILITED);
}
