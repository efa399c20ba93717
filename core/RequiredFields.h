#pragma once

#include <FieldRecords.h>
#include <InvoiceInfo.h>

#include <QList>
#include <QRegularExpression>
#include <QString>

// The field rules an invoice must meet before it may go on: the fields its
// type marks as required hold a value, and its date fields hold a real
// calendar date. The type's fields come from the configuration's per-type
// lists, the type matched by its name.
namespace RequiredFields {

// yyyy-mm-dd from 0001-01-01 to 9999-12-31, 29 February only in leap years.
// Anchored at both ends: a trailing line break fails too.
const QRegularExpression& CalendarDatePattern();
bool IsCalendarDate(const QString& text);

// A required field is empty or a date field is not a calendar date.
bool HasFieldError(const InvoiceInfo& invoice, const QList<InvoiceTypeFields>& types);
// Only the required fields: one of them is empty.
bool HasEmptyRequiredField(const InvoiceInfo& invoice, const QList<InvoiceTypeFields>& types);

}  // namespace RequiredFields
