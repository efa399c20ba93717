#pragma once

#include <FieldRecords.h>

#include <QList>
#include <QString>

class CHeaderCtrlCl;

// Which invoice-list columns show and in which order, as the column
// definitions of the configuration keep them for every list n (1 the
// purchase list, 2 the ledger): bit n - 1 of bShow and bVisible, and the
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
// on, by caption.
void StoreHeaderOrder(const CHeaderCtrlCl& header, int list);

}  // namespace ListColumnSettings
