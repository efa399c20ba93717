// Opening the entry-side detail dialog from a double click on a row.
#include "CViewBillInputPurchase.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CDlgBillInputModify.h>

#include <QLineEdit>

// A column counts as custom when its caption equals, character for character, the caption of an
// entry in CustomTitleFields; field keys are not consulted.
bool CViewBillInputPurchase::IsCustomFieldColumn(int nColumn) const {
    const QString caption = m_listInvoice.GetHeaderText(nColumn);
    return std::any_of(g_AppConfig.CustomTitleFields.cbegin(), g_AppConfig.CustomTitleFields.cend(),
                       [&](const TitleFieldInfo& info) { return info.caption == caption; });
}

// A double click on a custom-field cell has opened its in-place edit with
// the first click; anywhere else on a row it opens the invoice.
void CViewBillInputPurchase::OnNMDblclkList(const NMITEMACTIVATE& item) {
    if (item.iItem < 0 || item.iItem >= m_vecInvoice.size()) return;
    m_nEditRow = item.iItem;
    m_nEditCol = item.iSubItem;
    if (IsCustomFieldColumn(m_nEditCol)) return;

    CDlgBillInputModify dialog(this);
    dialog.m_curInvoice = m_vecInvoice[item.iItem];
    dialog.m_nSource = 1;
    dialog.m_invoices = m_vecInvoice;
    dialog.m_strExamineState = m_strExamineState;
    dialog.m_strCollectionType = m_strCollectionType;
    dialog.m_nPage = m_nCurPage;
    dialog.m_nPageLength = m_nPageSize;
    dialog.m_nTotal = m_nTotalCount;
    dialog.m_nTotalPage = m_nTotalPages;
    dialog.m_nOrgId = m_nOrgId;
    const bool ok = dialog.DoModal() == IDOK;
    // Runs on cancel too. The id comes from the dialog after it closes, not from the clicked row,
    // so the selection follows the invoice its m_curInvoice holds by then.
    ReloadSelecting(dialog.m_curInvoice.id, ok, ok && dialog.m_nSaveResult == CServiceClient::kCustomFieldsChanged);
}

// Fetches the current page again and rebuilds the rows, then restores the selection by id. The ok
// flag adds only the column fit and the poll timer.
void CViewBillInputPurchase::ReloadSelecting(int shownId, bool ok, bool customFieldsChanged) {
    m_listInvoice.DeleteAllItems();
    m_vecInvoice.clear();
    RequestListPage();
    // Columns come before rows: InitListColumns deletes all items, so rows added earlier would be
    // lost.
    if (customFieldsChanged) {
        CAppUtility::SyncCustomFields();
        CAppUtility::GetColumnGroups(m_vecColumnGroups, 1);
        LoadListColumns();
        InitListColumns();
    }
    for (const InvoiceInfo& invoice : std::as_const(m_vecInvoice)) AddInvoiceRow(invoice, true, 0);
    // AddInvoiceRow has made row 0 current, so this must follow the loop; it must also precede
    // BuildCheckPanel, which is given m_curInvoice's checks. If the id has left the page, row 0
    // stays current.
    SelectInvoiceRow(shownId);
    UpdatePageLabel();
    SyncCheckedSet();
    if (ok) AutoSizeColumns();
    RefreshCheckedCopies();
    BuildCheckPanel(m_curInvoice.linkInfo);
    GetDlgItem<QLineEdit>(IDC_EDIT_PAGE)->setText(QString::number(m_nCurPage));
    if (ok) StartPollTimer(kTimerPoll, m_nPollPeriod);
}

void CViewBillInputPurchase::SelectInvoiceRow(int id) {
    for (int row = 0; row < m_vecInvoice.size(); ++row) {
        if (m_vecInvoice[row].id != id) continue;
        m_listInvoice.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_curInvoice = m_vecInvoice[row];
        return;
    }
}
