// The engine's field look-up and the texts of packed goods lines and flight
// segments, shared by the naming and the sheet writers.
#include "CInvoiceExporter.h"

#include "PackedRows.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <NumberText.h>

#include <algorithm>

namespace {

const QString kRowSeparator = QStringLiteral("&&");

}  // namespace

// Leaves text as the caller set it when the key is absent, except for the two defaults below, and
// when no configured type has the invoice's code.
void CInvoiceExporter::GetFieldValue(int, const QList<FieldItem>& fields, const QString& key, QString& text) {
    const auto field = std::find_if(fields.cbegin(), fields.cend(), [&](const FieldItem& f) { return f.field == key; });
    if (field == fields.cend()) {
        if (key == QLatin1String("isCheck")) text = QStringLiteral("是");
        if (key == QLatin1String("uses")) text = QStringLiteral("抵扣");
        return;
    }
    if (key != QLatin1String("invoiceType")) {
        text = field->value;
        return;
    }
    const int code = LeadingInteger(field->value);
    const QList<InvoiceTypeFields>& types = g_AppConfig.InvoiceFields;
    const auto type = std::find_if(types.cbegin(), types.cend(), [&](const InvoiceTypeFields& t) { return t.typeIndex == code; });
    if (type != types.cend()) text = type->typeName;
}

// Turns "13%" into "0.130000000000". A text without the sign is divided by 100 as well, so
// IntegerPercentText checks for it first.
void CInvoiceExporter::PercentToDecimal(QString& rate) {
    const qsizetype percent = rate.indexOf(u'%');
    rate = QString::number(LeadingDecimal(QStringView(rate).left(percent)) / 100, 'f', 12);
}

// Counts the separators and adds one: "a&&b" has two rows, and an empty text has one.
int CInvoiceExporter::CountPackedRows(const QString& text) {
    int count = 0;
    for (qsizetype at = text.indexOf(kRowSeparator); at >= 0; at = text.indexOf(kRowSeparator, at + 1)) ++count;
    return count + 1;
}

QString CInvoiceExporter::TakeFirstPackedRow(QString text, QString& rest) {
    // With a separator added, one is always found, even after the last row. "a&&b" gives "a" and
    // leaves "b&&", so a rest that is not empty does not prove that another row follows;
    // CountPackedRows on the whole text tells how many to take.
    text += kRowSeparator;
    const qsizetype end = text.indexOf(kRowSeparator);
    rest = text.mid(end + kRowSeparator.size());
    return text.left(end);
}

void CInvoiceExporter::GetDetailColumnText(const InvoiceInfo& invoice, const QString& key, QString& result) {
    GetDetailColumnText(InvoiceLines(invoice).details, key, result);
}

// Appends to result without clearing it first.
void CInvoiceExporter::GetDetailColumnText(const PackedRows& rows, const QString& key, QString& result) {
    const bool rate = key == QLatin1String("taxRate");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringView value = rows.Value(i, key);
        if (!rate)
            result += value;
        else if (!value.isEmpty())
            result += IntegerPercentText(value.toString());
        // Empty values add no comma: the rows a, empty, b give "a,b".
        if (i + 1 < rows.size() && !value.isEmpty()) result += u',';
    }
}

// 0.13 and "13%" both read 13%. A product such as 0.29 × 100 lies a hair
// below the whole number in binary, which must not cost it a percent.
QString CInvoiceExporter::IntegerPercentText(QString rate) {
    if (rate.contains(u'%')) PercentToDecimal(rate);
    const double percent = LeadingDecimal(rate) * 100;
    // The cast cuts towards zero, so the nudge follows the sign, and a real fraction is dropped:
    // 0.065 gives 6%.
    const long long whole = static_cast<long long>(percent + (percent < 0 ? -1e-7 : 1e-7));
    return QString::number(whole) + u'%';
}
