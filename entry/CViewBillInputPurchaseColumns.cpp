#include "CViewBillInputPurchase.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <PostedMessage.h>

#include <QCursor>
#include <QMenu>

// Which list columns show and in which order lives in the configuration's
// column definitions; the header's menu and drags change them in place.
// The purchase list is list 1: bit 0 of bShow and bVisible, the first three
// digits of OrderIndex.

namespace {

constexpr int kListNumber = 1;
constexpr int kHiddenOrder = 999;

int ListOrder(const TitleFieldInfo& info) { return info.OrderIndex.left(3).toInt(); }

void SetListOrder(TitleFieldInfo& info, int order) {
    info.OrderIndex = QStringLiteral("%1").arg(order, 3, 10, QLatin1Char('0')) + info.OrderIndex.mid(3);
}

bool IsShown(const TitleFieldInfo& info) { return (info.bShow & 1) != 0; }

// Flips the column of that caption in list 1. A column shown comes after the
// last shown one; a hidden one takes the hidden order and the shown columns
// behind it close the gap. True when a column had the caption.
bool ToggleColumn(QList<TitleFieldInfo>& definitions, const QString& caption, int maxShownOrder) {
    bool found = false;
    for (TitleFieldInfo& info : definitions) {
        if (info.caption != caption) continue;
        found = true;
        info.bShow ^= 1;
        if (IsShown(info)) {
            SetListOrder(info, maxShownOrder + 1);
            continue;
        }
        const int old = ListOrder(info);
        SetListOrder(info, kHiddenOrder);
        for (TitleFieldInfo& other : definitions)
            if (&other != &info && IsShown(other) && (other.bVisible & 1) != 0 && ListOrder(other) > old)
                SetListOrder(other, ListOrder(other) - 1);
    }
    return found;
}

}  // namespace

// The drag is done when the header reports it; the new order is read once the
// header has settled.
void CViewBillInputPurchase::OnHdnEndDrag(const NMHEADER&) { PostAppMessage(this, WM_LIST_COLUMN_ORDER); }

long CViewBillInputPurchase::OnListColumnOrder(quintptr, qintptr) {
    const CHeaderCtrlCl* header = m_listInvoice.GetHeaderCtrl();
    for (int p = 1; p < header->GetItemCount(); ++p) {
        const QString caption = header->GetItemText(header->OrderToIndex(p));
        for (QList<TitleFieldInfo>* definitions : {&g_AppConfig.TitleFields, &g_AppConfig.CustomTitleFields})
            for (TitleFieldInfo& info : *definitions)
                if (info.caption == caption) SetListOrder(info, p);
    }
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
            action->setChecked(IsShown(info));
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
    const QString caption = offered[n].caption;
    const bool standard = ToggleColumn(g_AppConfig.TitleFields, caption, m_nMaxColumnOrder);
    const bool custom = ToggleColumn(g_AppConfig.CustomTitleFields, caption, m_nMaxColumnOrder);
    if (!standard && !custom) return;
    InitListColumns();
    for (const InvoiceInfo& invoice : std::as_const(m_vecInvoice)) AddInvoiceRow(invoice, true, 0);
    AutoSizeColumns();
}
