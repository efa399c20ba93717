#pragma once

#include <FieldRecords.h>
#include <InvoiceInfo.h>

#include <QList>
#include <QMap>
#include <QString>

class CListCtrlCl;

// One invoice as a row of the configurable invoice lists of a form (the
// review and approval lists): the cell texts by column key and their
// colours, the paper clip of an invoice with attachments, and the empty row
// of an attachment bound to an invoice. The list's pictures 1 and 2 are the
// paper clip and its selected variant.
namespace InvoiceListRow {

// Appends a row (bInsert) or writes row `row` again, from list column 1 on
// for the shown columns in order; returns the row. The push state has a
// column of its own only where the list names it.
int Write(CListCtrlCl& list, const InvoiceInfo& invoice, const QList<TitleFieldInfo>& columns, bool bInsert,
          int row, bool withPushState);

// Deletes every row and column and inserts the list's columns: column 0
// the paper clip's, picture only; then each shown column in order, custom
// fields and the row number plain, the others sortable with the unsorted
// arrows (picture 3) beside their caption.
void InsertColumns(CListCtrlCl& list, const QList<TitleFieldInfo>& columns, double scale);

// The key of the standard column definition of that caption (with several,
// the last); empty when none has it.
QString StandardColumnKey(const QString& caption);

// A header click on the column of that key: the column sorted already flips
// its direction (1 ascending, 0 descending); another one becomes the only
// rule, descending first.
void ToggleSortRule(QMap<QString, int>& rules, const QString& key);

}  // namespace InvoiceListRow
