// A click in the list: the row's check box, and the in-place editors that
// open over the clicked cell (the cause, the amount claimed and the fee type
// while the form may change; the custom fields always).
#include "CViewExpenseList.h"

#include <CAppConfig.h>
#include <Globals.h>
#include <PlaceCellEditor.h>

#include <QAbstractItemView>

namespace {

constexpr int kNotSubmitted = 1;
constexpr int kAttachmentType = 101;

}  // namespace

void CViewExpenseList::OnListClick(const NMITEMACTIVATE& item) {
    FlipClickedCheckBoxes(item.ptAction);
    UpdateHeaderCheck();
    m_nEditRow = item.iItem;
    m_nEditColumn = item.iSubItem;
    if (m_nEditRow < 0 || m_nEditColumn < 0 || m_nEditRow >= m_bill.invoices.size()) return;
    const QString caption = m_listInvoice.GetHeaderText(m_nEditColumn).remove(QLatin1Char(' '));
    if (m_bill.reimbursementState == kNotSubmitted) OpenStateOneEditor(caption);
    if (IsCustomColumnCaption(caption)) PlaceCellEditor(m_listInvoice, m_nEditRow, m_nEditColumn, m_editCell);
}

// The box flips on a click anywhere in the row's first cell or left of it;
// a click on the box itself the list has flipped already.
void CViewExpenseList::FlipClickedCheckBoxes(const QPoint& point) {
    for (int row = 0; row < m_listInvoice.GetItemCount(); ++row) {
        QRect zone;
        m_listInvoice.GetSubItemRect(row, 0, LVIR_LABEL, zone);
        const QRect box = m_listInvoice.CheckBoxRect(zone);
        zone.setLeft(zone.left() - m_listInvoice.GetColumnWidth(0));
        if (zone.contains(point) && !box.contains(point)) m_listInvoice.SetCheck(row, !m_listInvoice.GetCheck(row));
    }
}

void CViewExpenseList::OpenStateOneEditor(const QString& caption) {
    const bool attachment = m_bill.invoices[m_nEditRow].invoiceType == kAttachmentType;
    if (caption == QStringLiteral("事由"))
        OpenCellEditor(false);
    else if (caption == QStringLiteral("实报金额") && !attachment)
        OpenCellEditor(true);
    else if (caption == QStringLiteral("费用类型") && !attachment)
        OpenFeeTypeChooser();
}

// The editor covers the whole cell, even past the list's right edge.
void CViewExpenseList::OpenCellEditor(bool numberMode) {
    m_editCell.SetNumberMode(numberMode ? 1 : 0, 0);
    PlaceCellEditor(m_listInvoice, m_nEditRow, m_nEditColumn, m_editCell, false);
}

void CViewExpenseList::OpenFeeTypeChooser() {
    if (!LoadFeeTypes()) return;
    QRect cell;
    m_listInvoice.GetSubItemRect(m_nEditRow, m_nEditColumn, LVIR_LABEL, cell);
    m_comboFeeType.setGeometry(cell.translated(m_listInvoice.geometry().topLeft()));
    m_comboFeeType.setCurrentIndex(m_comboFeeType.findText(m_listInvoice.GetItemText(m_nEditRow, m_nEditColumn)));
    m_comboFeeType.show();
    m_comboFeeType.raise();
    m_comboFeeType.setFocus();
}

bool CViewExpenseList::IsCustomColumnCaption(const QString& caption) const {
    return std::any_of(g_AppConfig.CustomTitleFields.cbegin(), g_AppConfig.CustomTitleFields.cend(),
                       [&](const TitleFieldInfo& info) { return info.caption == caption; });
}
