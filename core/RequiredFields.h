#pragma once

#include <FieldRecords.h>
#include <InvoiceInfo.h>

#include <QList>
#include <QString>

// The field rules an invoice must meet before it may go on: the fields its
// type marks as required hold a value, and its date fields hold a real
// calendar date. The type's fields come from the configuration's per-type
// lists, the type matched by its name.
namespace RequiredFields {

// yyyy-mm-dd from 0001-01-01 to 9999-12-31, 29 February only in leap years;
// the whole text, so a trailing line break fails too. Checked by hand rather
// than by a pattern: a pattern match costs an allocation, and the spreadsheet
// import checks every row.
bool IsCalendarDate(QStringView text);

// A required field is empty or a date field is not a calendar date.
bool HasFieldError(const InvoiceInfo& invoice, const QList<InvoiceTypeFields>& types);
// Only the required fields: one of them is empty.
bool HasEmptyRequiredField(const InvoiceInfo& invoice, const QList<InvoiceTypeFields>& types);

}  // namespace RequiredFields
