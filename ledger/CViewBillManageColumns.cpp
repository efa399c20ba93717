// The list's header: its menu of columns, the order a drag leaves, sorting
// by input date and checking the whole page.
#include "CViewBillManage.h"

#include <CAppUtility.h>
#include <ListColumnSettings.h>
#include <PostedMessage.h>

#include <QCursor>
#include <QMenu>

namespace {

constexpr int kLedgerList = 2;
constexpr int kImageUnsorted = 3;
constexpr int kImageDescending = 4;
constexpr int kImageAscending = 5;

}  // namespace

// Category-0 columns at the top level, every other category in a sub-menu
// at the end; ids count through the groups in order.
void CViewBillManage::OnHeaderRightClick(const QPoint&) {
    if (CAppUtility::SyncCustomFields()) {
        LoadColumnSet();
        SetupListColumns();
        FillList();
    }
    CAppUtility::GetColumnGroups(m_vecMenuGroups, kLedgerList);
    QMenu menu(this);
    ListColumnSettings::BuildColumnMenu(menu, m_vecMenuGroups, kLedgerList, ID_COLUMN_MENU_FIRST,
                                        [this](int id) { OnColumnMenuCommand(id); }, {QString(), true});
    menu.exec(QCursor::pos());
}

void CViewBillManage::OnColumnMenuCommand(int id) {
    if (!ListColumnSettings::ToggleMenuColumn(m_vecMenuGroups, id - ID_COLUMN_MENU_FIRST, m_nMaxColumnOrder,
                                              kLedgerList))
        return;
    SetupListColumns();
    FillList();
}

// The header finishes the drag before it reports the new order.
void CViewBillManage::OnHdnEndDrag(const NMHEADER&) { PostAppMessage(this, WM_LIST_COLUMN_ORDER); }

long CViewBillManage::OnColumnOrderChanged(quintptr, qintptr) {
    ListColumnSettings::StoreHeaderOrder(*m_listInvoice.GetHeaderCtrl(), kLedgerList);
    return 0;
}

// Column 0 checks or clears the page; "录入日期" sorts by input date,
// ascending first; no other column sorts.
void CViewBillManage::OnHdnItemclickList(const NMHEADER& header) {
    m_listInvoice.SetRedraw(false);
    if (m_listInvoice.HasCheckBoxes()) {
        if (header.iItem == 0) {
            const bool checked = !m_listInvoice.GetHeaderCheck();
            m_listInvoice.SetHeaderCheck(checked);
            for (int row = 0; row < m_listInvoice.GetItemCount(); ++row) m_listInvoice.SetCheck(row, checked);
            SyncSelection();
        } else if (m_listInvoice.GetHeaderText(header.iItem) == QString::fromUtf8("录入日期")) {
            m_strOrderBy = QStringLiteral("inputTime");
            const bool descending = m_strSortType == QLatin1String("asc");
            m_strSortType = descending ? QStringLiteral("desc") : QStringLiteral("asc");
            m_listInvoice.SetSortImage(header.iItem, descending ? kImageDescending : kImageAscending, kImageUnsorted);
            RequeryPage(QString::number(m_nCurPage));
            RefreshList();
        }
    }
    m_listInvoice.SetRedraw(true);
}
