#include "RequiredFields.h"

#include "CAppUtility.h"

#include <algorithm>

namespace RequiredFields {

namespace {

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
    if (type == nullptr) return false;
    for (const FieldItem& definition : type->fields)
        for (const FieldItem& field : invoice.fields)
            if (field.field == definition.field && breaks(definition, field)) return true;
    return false;
}

bool IsRequiredAndEmpty(const FieldItem& definition, const FieldItem& field) {
    return definition.imperSort > 0 && field.value.isEmpty();
}

}  // namespace

const QRegularExpression& CalendarDatePattern() {
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        "^(?:(?!0000)[0-9]{4}-(?:(?:0[1-9]|1[0-2])-(?:0[1-9]|1[0-9]|2[0-8])|(?:0[13-9]|1[0-2])-(?:29|30)|"
        "(?:0[13578]|1[02])-31)|(?:[0-9]{2}(?:0[48]|[2468][048]|[13579][26])|(?:0[48]|[2468][048]|[13579][26])00)"
        "-02-29)$")));
    return pattern;
}

bool IsCalendarDate(const QString& text) { return CalendarDatePattern().match(text).hasMatch(); }

bool HasFieldError(const InvoiceInfo& invoice, const QList<InvoiceTypeFields>& types) {
    return AnyFieldBreaks(invoice, types, [](const FieldItem& definition, const FieldItem& field) {
        return IsRequiredAndEmpty(definition, field) ||
               (definition.fieldType == QLatin1String("date") && !IsCalendarDate(field.value));
    });
}

bool HasEmptyRequiredField(const InvoiceInfo& invoice, const QList<InvoiceTypeFields>& types) {
    return AnyFieldBreaks(invoice, types, IsRequiredAndEmpty);
}

}  // namespace RequiredFields
