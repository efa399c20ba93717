// The displayable fields of an invoice, built from the recognised values of
// its "val" member and the configured field list of its invoice type.
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CJsonParser.h>
#include <CServiceClient.h>

namespace {

const QString kPairSeparator = QStringLiteral("&0_0&");
const QString kRowSeparator = QStringLiteral("&&");

// The bounds of the name are passed as two pointers, as find expects. The result points into
// object and is valid only as long as that lives; null means either that the member is absent or
// that the value is no object.
const Json::Value* FindMember(const Json::Value& object, const QByteArray& name) {
    return object.isObject() ? object.find(name.constData(), name.constData() + name.size()) : nullptr;
}

// Combines the configured names and visibility with the value of this invoice. The configured
// children are not carried over, since a table is already flattened into the value text.
FieldItem ShownField(const FieldItem& configured, const QString& value) {
    FieldItem field;
    field.value = value;
    field.fieldCn = configured.fieldCn;
    field.field = configured.field;
    field.isShow = configured.isShow;
    return field;
}

// Rows joined with "&&", each the sub-fields' "name:value" pairs joined with
// "&0_0&"; a sub-field the row lacks is written as one space.
QString TableText(const Json::Value& rows, const QList<FieldDefine>& columns) {
    // The UTF-8 names are made once and reused for each row; names[c] belongs to columns[c].
    QList<QByteArray> names;
    for (const FieldDefine& column : columns) names.append(column.field.toUtf8());
    QString text;
    for (Json::ArrayIndex r = 0; r < rows.size(); ++r) {
        if (r > 0) text += kRowSeparator;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (c > 0) text += kPairSeparator;
            // With columns a and b, the rows {a:1,b:2} and {a:3} give "a:1&0_0&b:2&&a:3&0_0&b: ".
            // The space keeps a place for the missing cell, so each row has the same number of
            // pairs.
            const Json::Value* cell = FindMember(rows[r], names[c]);
            text += columns[c].field + QLatin1Char(':') +
                    (cell != nullptr ? JsonValueToCString(*cell) : QStringLiteral(" "));
        }
    }
    return text;
}

QString ValueText(const Json::Value& value) {
    // Whole numbers are written from the largest integer types, so long values are not cut to int;
    // other kinds of value go through the common conversion.
    if (value.type() == Json::intValue) return QString::number(value.asLargestInt());
    if (value.type() == Json::uintValue) return QString::number(value.asLargestUInt());
    return JsonValueToCString(value);
}

// Rewrites raw values for three keys and returns the rest unchanged. A signatureFlag other than
// "1" or "0" is also passed through as it came.
QString DisplayedValue(const QString& key, QString value, int invoiceType) {
    if (key == QLatin1String("remarks")) {
        value.replace(QStringLiteral("<br/>"), QStringLiteral(" "));
        value.replace(QStringLiteral("&lt;br/&gt;"), QStringLiteral(" "));
    } else if (key == QLatin1String("signatureFlag")) {
        if (value == QLatin1String("1")) return QStringLiteral("是");
        if (value == QLatin1String("0")) return QStringLiteral("否");
    } else if (key == QLatin1String("state")) {
        return CAppUtility::GetInvoiceStatusText(value, invoiceType);
    }
    return value;
}

}  // namespace

QList<FieldItem> CServiceClient::ParseInvoiceFields(const Json::Value& invoice) {
    QList<FieldItem> fields;
    const Json::Value& val = CJsonParser::MemberOf(invoice, "val");
    if (val.empty()) return fields;
    const int invoiceType = CJsonParser::ToInt(CJsonParser::MemberOf(CJsonParser::MemberOf(invoice, "invoiceType"), "value"));
    for (const InvoiceTypeFields& type : g_AppConfig.InvoiceFields) {
        // The loop goes on after a match, so if the type is configured twice the fields of both
        // entries are appended, in configured order.
        if (type.typeIndex != invoiceType) continue;
        for (const FieldItem& configured : type.fields) {
            const Json::Value* member = FindMember(val, configured.field.toUtf8());
            // A table field without an array in the reply is left out altogether, whereas a plain
            // field that is missing still appears with an empty value.
            if (!configured.children.isEmpty()) {
                if (member != nullptr && member->isArray())
                    fields.append(ShownField(configured, TableText(*member, configured.children)));
                continue;
            }
            const QString value = member != nullptr ? ValueText(*member) : QString();
            // A missing member bypasses DisplayedValue, so an absent state does not get a status
            // text made from an empty value.
            fields.append(ShownField(configured, member != nullptr ? DisplayedValue(configured.field, value, invoiceType)
                                                                   : value));
        }
    }
    return fields;
}
