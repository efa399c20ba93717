/*
 * Checks an invoice's field values against the configured definitions of its type. Both invoice
 * checks go through AnyFieldBreaks, which finds the type's definitions, pairs them with the
 * invoice's fields by field key and stops at the first pair that breaks the given rule. The date
 * test is plain arithmetic on the text and relies on its own order: length, then digits, then
 * ranges.
 */
#include "RequiredFields.h"

#include "CAppUtility.h"

#include <algorithm>

namespace RequiredFields {

namespace {

// Gives a pointer into the caller's list, valid only while that list lives unchanged; null when no
// type bears the name.
const InvoiceTypeFields* TypeOf(const InvoiceInfo& invoice, const QList<InvoiceTypeFields>& types) {
    const QString typeName = CAppUtility::GetInvoiceTypeName(invoice.invoiceType);
    const auto type = std::find_if(types.cbegin(), types.cend(),
                                   [&](const InvoiceTypeFields& t) { return t.typeName == typeName; });
    return type == types.cend() ? nullptr : &*type;
}

// Whether a field of the invoice breaks the rule of its definition.
template <typename Breaks>
bool AnyFieldBreaks(const InvoiceInfo& invoice, const QList<InvoiceTypeFields>& types, Breaks breaks) {
    const InvoiceTypeFields* type = TypeOf(invoice, types);
    // An invoice of an unlisted type has no rules, so it passes. A defined field the invoice does
    // not carry is likewise not reported.
    if (type == nullptr) return false;
    for (const FieldItem& definition : type->fields)
        for (const FieldItem& field : invoice.fields)
            if (field.field == definition.field && breaks(definition, field)) return true;
    return false;
}

bool IsRequiredAndEmpty(const FieldItem& definition, const FieldItem& field) {
    return definition.imperSort > 0 && field.value.isEmpty();
}

// The number written by the digits of text[from, from + count); text holds only digits there.
int NumberAt(QStringView text, qsizetype from, qsizetype count) {
    int number = 0;
    for (qsizetype i = from; i < from + count; ++i) number = number * 10 + (text[i].unicode() - '0');
    return number;
}

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month must be 1 to 12, since it indexes the table; IsCalendarDate tests that first.
int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

bool IsCalendarDate(QStringView text) {
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')) return false;
    for (qsizetype i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return false;
    const int year = NumberAt(text, 0, 4), month = NumberAt(text, 5, 2), day = NumberAt(text, 8, 2);
    // For 2023-02-29, 2023 is no leap year, so the limit is 28 and the date fails.
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool HasFieldError(const InvoiceInfo& invoice, const QList<InvoiceTypeFields>& types) {
    return AnyFieldBreaks(invoice, types, [](const FieldItem& definition, const FieldItem& field) {
        // An empty date fails even when the field is not required, because it is not ten
        // characters long.
        return IsRequiredAndEmpty(definition, field) ||
               (definition.fieldType == QLatin1String("date") && !IsCalendarDate(field.value));
    });
}

bool HasEmptyRequiredField(const InvoiceInfo& invoice, const QList<InvoiceTypeFields>& types) {
    return AnyFieldBreaks(invoice, types, IsRequiredAndEmpty);
}

}  // namespace RequiredFields
