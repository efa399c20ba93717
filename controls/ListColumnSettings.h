#pragma once

#include <FieldRecords.h>

#include <QList>
#include <QString>

#include <functional>

class CHeaderCtrlCl;
class QMenu;

// Which invoice-list columns show and in which order, as the column
// definitions of the configuration keep them for every list n (1 the
// purchase list, 2 the ledger, 4 the review list): bit n - 1 of bShow and bVisible, and the
// three digits from position 3(n - 1) of OrderIndex ("999" when hidden).
// The header's menu and drags of each list change them in place; the
// configuration writes them to its column files.
namespace ListColumnSettings {

int Order(const TitleFieldInfo& info, int list);
void SetOrder(TitleFieldInfo& info, int list, int order);
bool IsShown(const TitleFieldInfo& info, int list);

// Flips the columns of that caption in the standard and then the custom
// definitions. A column shown comes after the last shown one; a hidden one
// takes the hidden order and the shown columns behind it close the gap.
// True when a column had the caption.
bool ToggleColumn(const QString& caption, int maxShownOrder, int list);

// Each column's place in the header after a drag: display position i from 1
// on, by caption (read without the spaces that make room for a header
// picture when asked).
void StoreHeaderOrder(const CHeaderCtrlCl& header, int list, bool withoutSpaces = false);
// The variant of the review and approval lists: every display position p
// from 0 on, its caption read without spaces; a standard column stores
// p + standardOffset, a custom column p. The paper-clip column has no
// caption and matches nothing.
void StoreHeaderOrder(const CHeaderCtrlCl& header, int list, int standardOffset);
// The review list's (list 4), standard columns at p + 1.
void StoreReviewHeaderOrder(const CHeaderCtrlCl& header);

// How a list's header menu differs from the others'.
struct ColumnMenuStyle {
    QString lockedKey;          // the top-level item of this column is greyed: it cannot be hidden
    bool submenusLast = false;  // the sub-menus follow every top-level item instead of standing in turn
};
// The header menu of the column groups (CAppUtility::GetColumnGroups): the
// members of a category-0 group as top-level items, any other group as a
// sub-menu under its category name; each item checked while its column is
// shown in the list. Items count from firstCommand through the groups in
// order; choosing one calls onCommand with its number.
void BuildColumnMenu(QMenu& menu, const QList<QList<TitleFieldInfo>>& groups, int list, int firstCommand,
                     const std::function<void(int command)>& onCommand, const ColumnMenuStyle& style = {});
// Flips the column that the menu's item n (from 0, counting the groups'
// members in order) names, as ToggleColumn does; false past the last item
// or when no column had its caption.
bool ToggleMenuColumn(const QList<QList<TitleFieldInfo>>& groups, int n, int maxShownOrder, int list);

}  // namespace ListColumnSettings
