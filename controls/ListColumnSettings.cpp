/*
 * Reads and changes the show bits and order digits that the column definitions keep for each list,
 * finding columns by caption. BuildColumnMenu numbers its items from firstCommand; a command less
 * firstCommand is the index that ToggleMenuColumn takes, provided it gets the same groups in the
 * same order. That function only reads the caption from the group and lets ToggleColumn change the
 * definitions in g_AppConfig. The StoreHeaderOrder overloads write displayed header positions back
 * into the same digits.
 */
#include "ListColumnSettings.h"

#include "CHeaderCtrlCl.h"

#include <CAppConfig.h>

#include <QMenu>

namespace ListColumnSettings {

namespace {

constexpr int kHiddenOrder = 999;

// Lists count from 1: list 4 has the bit of value 8.
int Bit(int list) { return 1 << (list - 1); }

bool ToggleIn(QList<TitleFieldInfo>& definitions, const QString& caption, int maxShownOrder, int list) {
    bool found = false;
    for (TitleFieldInfo& info : definitions) {
        if (info.caption != caption) continue;
        found = true;
        info.bShow ^= Bit(list);
        if (IsShown(info, list)) {
            SetOrder(info, list, maxShownOrder + 1);
            continue;
        }
        // Read before the hidden order overwrites it, since it tells which columns stand behind.
        // Hiding the second of orders 1, 2, 3 leaves 1, 999, 2.
        const int old = Order(info, list);
        SetOrder(info, list, kHiddenOrder);
        for (TitleFieldInfo& other : definitions)
            if (&other != &info && IsShown(other, list) && (other.bVisible & Bit(list)) != 0 &&
                Order(other, list) > old)
                SetOrder(other, list, Order(other, list) - 1);
    }
    return found;
}

}  // namespace

int Order(const TitleFieldInfo& info, int list) { return info.OrderIndex.mid(3 * (list - 1), 3).toInt(); }

// Needs the digits of the earlier lists in place and an order from 0 to 999, or digits end up in
// another list's slot. Order 7 for list 2 turns 001002003 into 001007003.
void SetOrder(TitleFieldInfo& info, int list, int order) {
    const qsizetype at = 3 * (list - 1);
    info.OrderIndex = info.OrderIndex.left(at) + QStringLiteral("%1").arg(order, 3, 10, QLatin1Char('0')) +
                      info.OrderIndex.mid(at + 3);
}

bool IsShown(const TitleFieldInfo& info, int list) { return (info.bShow & Bit(list)) != 0; }

bool ToggleColumn(const QString& caption, int maxShownOrder, int list) {
    // Both calls run before their results are combined, so a match among the standard columns does
    // not keep the custom ones from changing.
    const bool standard = ToggleIn(g_AppConfig.TitleFields, caption, maxShownOrder, list);
    const bool custom = ToggleIn(g_AppConfig.CustomTitleFields, caption, maxShownOrder, list);
    return standard || custom;
}

void StoreHeaderOrder(const CHeaderCtrlCl& header, int list, bool withoutSpaces) {
    for (int p = 1; p < header.GetItemCount(); ++p) {
        QString caption = header.GetItemText(header.OrderToIndex(p));
        if (withoutSpaces) caption.remove(QLatin1Char(' '));
        for (QList<TitleFieldInfo>* definitions : {&g_AppConfig.TitleFields, &g_AppConfig.CustomTitleFields})
            for (TitleFieldInfo& info : *definitions)
                if (info.caption == caption) SetOrder(info, list, p);
    }
}

// The third argument's type picks the overload: an int comes here, a bool or none goes to the one
// above.
void StoreHeaderOrder(const CHeaderCtrlCl& header, int list, int standardOffset) {
    for (int p = 0; p < header.GetItemCount(); ++p) {
        const QString caption = header.GetItemText(header.OrderToIndex(p)).remove(QLatin1Char(' '));
        if (caption.isEmpty()) continue;
        for (TitleFieldInfo& info : g_AppConfig.TitleFields)
            if (info.caption == caption) SetOrder(info, list, p + standardOffset);
        for (TitleFieldInfo& info : g_AppConfig.CustomTitleFields)
            if (info.caption == caption) SetOrder(info, list, p);
    }
}

void StoreReviewHeaderOrder(const CHeaderCtrlCl& header) {
    constexpr int kReviewList = 4;
    StoreHeaderOrder(header, kReviewList, 1);
}

void BuildColumnMenu(QMenu& menu, const QList<QList<TitleFieldInfo>>& groups, int list, int firstCommand,
                     const std::function<void(int command)>& onCommand, const ColumnMenuStyle& style) {
    QList<QMenu*> deferred;
    int command = firstCommand;
    for (const QList<TitleFieldInfo>& group : groups) {
        // A group must have at least one member, as the first one supplies the category.
        const bool topLevel = group.first().CategoryID == 0;
        QMenu* target = topLevel ? &menu : new QMenu(group.first().CategoryCN, &menu);
        for (const TitleFieldInfo& info : group) {
            // Numbers are given out in group order before a sub-menu is placed, so submenusLast
            // moves items without renumbering them.
            const int id = command++;
            QAction* action = target->addAction(info.caption, &menu, [onCommand, id] { onCommand(id); });
            action->setCheckable(true);
            action->setChecked(IsShown(info, list));
            if (topLevel && !style.lockedKey.isEmpty() && info.key == style.lockedKey) action->setEnabled(false);
        }
        if (topLevel) continue;
        if (style.submenusLast)
            deferred.append(target);
        else
            menu.addMenu(target);
    }
    for (QMenu* submenu : std::as_const(deferred)) menu.addMenu(submenu);
}

bool ToggleMenuColumn(const QList<QList<TitleFieldInfo>>& groups, int n, int maxShownOrder, int list) {
    if (n < 0) return false;
    for (const QList<TitleFieldInfo>& group : groups) {
        if (n < group.size()) return ToggleColumn(group[n].caption, maxShownOrder, list);
        // With groups of 3 and 2 members, item 4 becomes 1 here: the second member of the second
        // group.
        n -= group.size();
    }
    return false;
}

}  // namespace ListColumnSettings
