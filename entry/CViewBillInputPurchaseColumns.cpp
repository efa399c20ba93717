#include "CViewBillInputPurchase.h"

#include <CAppUtility.h>
#include <ListColumnSettings.h>
#include <PostedMessage.h>

#include <QCursor>
#include <QMenu>

// The purchase list is list 1 of the column settings.

namespace {

constexpr int kListNumber = 1;

}  // namespace

// The drag is done when the header reports it; the new order is read once the
// header has settled.
void CViewBillInputPurchase::OnHdnEndDrag(const NMHEADER&) { PostAppMessage(this, WM_LIST_COLUMN_ORDER); }

long CViewBillInputPurchase::OnListColumnOrder(quintptr, qintptr) {
    ListColumnSettings::StoreHeaderOrder(*m_listInvoice.GetHeaderCtrl(), kListNumber);
    return 0;
}

// Every column that list 1 offers (the groups hold no other), basic ones at
// the top level, each further category in a sub-menu; the review state
// column can never be hidden.
void CViewBillInputPurchase::OnHeaderRightClick(const QPoint&) {
    const bool customChanged = CAppUtility::SyncCustomFields();
    CAppUtility::GetColumnGroups(m_vecColumnGroups, kListNumber);
    if (customChanged) RefillList();
    QMenu menu(this);
    ListColumnSettings::BuildColumnMenu(menu, m_vecColumnGroups, kListNumber, ID_COLUMN_MENU_FIRST,
                                        [this](int id) { OnCommand(id); }, {QStringLiteral("examineState"), false});
    menu.exec(QCursor::pos());
}

void CViewBillInputPurchase::OnColumnMenuCommand(int id) {
    if (!ListColumnSettings::ToggleMenuColumn(m_vecColumnGroups, id - ID_COLUMN_MENU_FIRST, m_nMaxColumnOrder,
                                              kListNumber))
        return;
    InitListColumns();
    for (const InvoiceInfo& invoice : std::as_const(m_vecInvoice)) AddInvoiceRow(invoice, true, 0);
    AutoSizeColumns();
}
