/*
 * Turns an invoice into plain text by walking its fields in order and appending to one string.
 * Ordinary fields give one line each, while a list field is unpacked from its packed string into
 * rows of captioned items. Captions of those items and the custom fields come from the global
 * configuration, so the same invoice can read differently after a settings change. The openMome
 * setting both adds the custom fields and removes the separators between list rows.
 */
#include "InvoiceDetailText.h"

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <Globals.h>

#include <QStringList>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kListHeader = QStringLiteral("=========== 明细列表 ============\r\n");
const QString kCustomHeader = QStringLiteral("=========== 自定义字段 ============\r\n");

QString RowSeparator() { return QString(41, QLatin1Char('=')) + kLineEnd; }

QString GroupSeparator() {
    // Gives 44 dashes with blanks between them, built once and then reused.
    static const QString separator = QStringList(44, QStringLiteral("-")).join(QLatin1Char(' ')) + kLineEnd;
    return separator;
}

bool IsListField(const QString& key) {
    return key == QLatin1String("invoiceLists") || key == QLatin1String("flights") || key == QLatin1String("items");
}

// The caption of a goods or travel item: the child definition of that key in
// the invoice type's configured fields, the last field holding one winning;
// the key itself without one.
QString ItemCaption(int invoiceType, const QString& key) {
    // The first entry with the wanted typeIndex decides, and later ones are not looked at. The
    // break below leaves only the child loop, so a later field can still replace the caption.
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields)) {
        if (type.typeIndex != invoiceType) continue;
        QString caption = key;
        for (const FieldItem& field : type.fields) {
            for (const FieldDefine& child : field.children) {
                if (child.field == key) {
                    caption = child.fieldCn;
                    break;
                }
            }
        }
        return caption;
    }
    return key;
}

// An item's value keeps a time's colon ("k:08:30" → "08:30"); an item
// without a value shows a blank.
QString ItemValue(const QStringList& parts) {
    if (parts.size() == 2) return parts[1];
    if (parts.size() >= 3) return parts[1] + QLatin1Char(':') + parts[2];
    return QStringLiteral(" ");
}

void AppendListLines(const InvoiceInfo& invoice, const QString& packed, QString& text) {
    QList<QStringList> rows;
    // Rows are split at "&&", items at "&0_0&" and an item's key from its value at ":". So
    // "name:Pen&0_0&num:2&&name:Ink" makes two rows and three lines.
    for (const QString& row : CAppUtility::Split(QStringLiteral("&&"), packed))
        rows.append(CAppUtility::Split(QStringLiteral("&0_0&"), row));
    text += kListHeader;
    for (const QStringList& items : std::as_const(rows)) {
        for (const QString& item : items) {
            // value(0) gives an empty key for an item without parts, where indexing would fail.
            const QStringList parts = CAppUtility::Split(QStringLiteral(":"), item);
            text += ItemCaption(invoice.invoiceType, parts.value(0)) + QLatin1Char(':') + ItemValue(parts) + kLineEnd;
        }
        if (g_AppConfig.CustomFieldSetup.openMome == 0) text += RowSeparator();
    }
}

void AppendCustomFields(const InvoiceInfo& invoice, QString& text) {
    text += kCustomHeader;
    QStringList captions;
    // The call returns the keys and fills the captions beside them, matched by position. A key
    // without a caption gets an empty one.
    const QStringList keys = CAppUtility::ParseJsonObjectToPairs(captions, g_AppConfig.CustomFieldSetup.mome);
    for (qsizetype i = 0; i < keys.size(); ++i)
        text += captions.value(i) + QLatin1Char(':') + invoice.mome.value(keys[i]) + kLineEnd;
}

}  // namespace

QString InvoiceDetailText(const InvoiceInfo& invoice) {
    QString text;
    for (qsizetype i = 0; i < invoice.fields.size(); ++i) {
        const FieldItem& field = invoice.fields[i];
        // A list field skips the rest of the loop body, so no group separator follows it, whatever
        // its index.
        if (IsListField(field.field)) {
            AppendListLines(invoice, field.value, text);
            continue;
        }
        if (field.field == QLatin1String("invoiceType"))
            text += field.fieldCn + QLatin1Char(':') + invoice.invoiceTypeDesc + kLineEnd;
        else if (field.field != QLatin1String("companySeal"))
            text += field.fieldCn + QLatin1Char(':') + field.value + kLineEnd;
        // Separators follow indices 5, 10, 15 and so on, so the first group spans six fields and
        // later ones five. The index counts fields, not lines: a companySeal field prints nothing
        // but still takes a place.
        if (i != 0 && i % 5 == 0) text += GroupSeparator();
    }
    if (invoice.invoiceType == 101) {
        text += QStringLiteral("发票类型:") + invoice.invoiceTypeDesc + kLineEnd;
        text += QStringLiteral("附件类型:") + invoice.annexTypeDesc + kLineEnd;
    }
    if (g_AppConfig.CustomFieldSetup.openMome != 0) AppendCustomFields(invoice, text);
    return text;
}
