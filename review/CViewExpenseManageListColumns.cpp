// The list's columns: column set 4 of the configuration's list columns, the
// header's menu that shows and hides them, and the order a drag leaves.
#include "CViewExpenseManageList.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <Globals.h>
#include <InvoiceListRow.h>
#include <ListColumnSettings.h>

#include <QCursor>
#include <QMenu>

namespace {

constexpr int kReviewList = 4;

}  // namespace

void CViewExpenseManageList::LoadColumnConfig() { m_columns = g_AppConfig.GetListColumns(kReviewList, m_nMaxOrder); }

// Custom-field columns and the row number are plain; every other column
// carries the unsorted arrows until a sort by it.
void CViewExpenseManageList::BuildColumns() {
    const double scale = g_AppUtility.GetScale();
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    m_list.SetScaledInvoiceListMetrics(scale);
    LoadColumnConfig();
    InvoiceListRow::InsertColumns(m_list, m_columns, scale);
    AutoSizeColumns();
}

void CViewExpenseManageList::AutoSizeColumns() { m_list.FitColumnsToText(0); }

void CViewExpenseManageList::OnHeaderRightClick(const QPoint&) {
    if (CAppUtility::SyncCustomFields()) {
        LoadColumnConfig();
        BuildColumns();
        FillList();
        AutoSizeColumns();
    }
    CAppUtility::GetColumnGroups(m_columnGroups, kReviewList);
    QMenu menu(this);
    ListColumnSettings::BuildColumnMenu(menu, m_columnGroups, kReviewList, ID_COLUMN_MENU_FIRST,
                                        [this](int id) { OnColumnMenuCommand(id); },
                                        {QStringLiteral("examineState"), false});
    menu.exec(QCursor::pos());
}

void CViewExpenseManageList::OnColumnMenuCommand(int id) {
    if (id < ID_COLUMN_MENU_FIRST || id > ID_COLUMN_MENU_LAST) return;
    if (!ListColumnSettings::ToggleMenuColumn(m_columnGroups, id - ID_COLUMN_MENU_FIRST, m_nMaxOrder, kReviewList))
        return;
    BuildColumns();
    m_bFilling = true;
    FillList();
    m_bFilling = false;
    AutoSizeColumns();
}

long CViewExpenseManageList::OnListColumnOrder(quintptr, qintptr) {
    ListColumnSettings::StoreReviewHeaderOrder(*m_list.GetHeaderCtrl());
    return 0;
}
