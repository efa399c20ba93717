// A custom value of an invoice edited in its cell: saved with every custom
// value of the invoice when the editor loses the focus or on Enter, then the
// form is read again and the row shows what the service keeps.
#include "CViewExpenseManageList.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <EditedCustomValues.h>
#include <Globals.h>
#include <PlaceCellEditor.h>

#include <QKeyEvent>
#include <QScopedValueRollback>

namespace {

constexpr int kReviewList = 4;
constexpr int kReviewMomeKind = 3;

}  // namespace

void CViewExpenseManageList::OpenCellEditor(const NMITEMACTIVATE& item) {
    m_nEditRow = item.iItem;
    m_nEditColumn = item.iSubItem;
    if (m_nEditRow < 0 || m_nEditColumn < 0) return;
    if (CustomColumnOf(m_nEditColumn) != nullptr) PlaceCellEditor(m_list, m_nEditRow, m_nEditColumn, m_editCell);
}

const TitleFieldInfo* CViewExpenseManageList::CustomColumnOf(int column) const {
    const QString caption = m_list.GetHeaderCtrl()->GetItemText(column);
    for (const TitleFieldInfo& custom : std::as_const(g_AppConfig.CustomTitleFields))
        if (custom.caption == caption) return &custom;
    return nullptr;
}

// Enter commits and hides the editor, which moves the focus: the focus loss
// that follows finds the editor hidden and sends nothing more.
bool CViewExpenseManageList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_editCell) {
        if (event->type() == QEvent::FocusOut) CommitCellEdit();
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                CommitCellEdit();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CViewExpenseManageList::CommitCellEdit() {
    if (m_bCommitting || m_editCell.isHidden()) return;
    const QScopedValueRollback committing(m_bCommitting, true);
    const TitleFieldInfo* edited =
        m_nEditRow >= 0 && m_nEditRow < m_bill.invoices.size() ? CustomColumnOf(m_nEditColumn) : nullptr;
    if (edited == nullptr) return m_editCell.hide();
    const InvoiceInfo invoice = m_bill.invoices[m_nEditRow];
    const std::optional<QString> mome = EditedCustomValues(invoice.mome, edited->caption, m_editCell.text());
    if (!mome) return m_editCell.hide();
    SaveCustomValues(invoice, *mome);
}

// Stale custom fields keep the editor open for another try once the columns
// follow the service; any other refusal drops the edit without a word.
void CViewExpenseManageList::SaveCustomValues(const InvoiceInfo& invoice, const QString& mome) {
    QString message;
    const int code = g_ServiceClient.UpdateMome(invoice.id, mome, kReviewMomeKind, message);
    if (code == CServiceClient::kCustomFieldsChanged) {
        RebuildCustomColumns();
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    if (code == 0) ReloadEditedRow();
    CloseCellEditor();
}

void CViewExpenseManageList::RebuildCustomColumns() {
    CAppUtility::SyncCustomFields();
    CAppUtility::GetColumnGroups(m_columnGroups, kReviewList);
    LoadColumnConfig();
    BuildColumns();
    FillList();
    AutoSizeColumns();
}

// The form is read into copies: a failed read leaves the rows and the form
// they show as they were.
void CViewExpenseManageList::ReloadEditedRow() {
    ReimburseBillInfo form = m_bill;
    QList<InvoiceInfo> allItems;
    QString message;
    if (g_ServiceClient.GetReimByBid(form.bid, form, allItems, m_sortRules, message) != 0) return;
    m_bill = std::move(form);
    m_allItems = std::move(allItems);
    if (m_nEditRow < m_list.GetItemCount() && m_nEditRow < m_bill.invoices.size()) {
        FillRow(m_bill.invoices[m_nEditRow], false, m_nEditRow);
        AutoSizeColumns();
    }
}

void CViewExpenseManageList::CloseCellEditor() {
    m_editCell.hide();
    m_nEditRow = -1;
}
