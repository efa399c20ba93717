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
    int n = 0;
    for (const QList<TitleFieldInfo>& group : std::as_const(m_vecColumnGroups)) {
        const bool topLevel = group.first().CategoryID == 0;
        QMenu* target = topLevel ? &menu : new QMenu(group.first().CategoryCN, &menu);
        for (const TitleFieldInfo& info : group) {
            const int id = ID_COLUMN_MENU_FIRST + n++;
            QAction* action = target->addAction(info.caption, this, [this, id] { OnCommand(id); });
            action->setCheckable(true);
            action->setChecked(ListColumnSettings::IsShown(info, kListNumber));
            action->setEnabled(!(topLevel && info.key == QLatin1String("examineState")));
        }
        if (!topLevel) menu.addMenu(target);
    }
    menu.exec(QCursor::pos());
}

void CViewBillInputPurchase::OnColumnMenuCommand(int id) {
    const int n = id - ID_COLUMN_MENU_FIRST;
    QList<TitleFieldInfo> offered;
    for (const QList<TitleFieldInfo>& group : std::as_const(m_vecColumnGroups)) offered += group;
    if (n >= offered.size()) return;
    if (!ListColumnSettings::ToggleColumn(offered[n].caption, m_nMaxColumnOrder, kListNumber)) return;
    InitListColumns();
    for (const InvoiceInfo& invoice : std::as_const(m_vecInvoice)) AddInvoiceRow(invoice, true, 0);
    AutoSizeColumns();
}
