// The names of the form export's invoice pictures: the naming template's
// values each cut to 20 characters, or a number counted over the numbered
// names of the run alone.
#include "CInvoiceExporter.h"

#include "SheetRules.h"

#include <CAppUtility.h>
#include <NumberText.h>

namespace {

constexpr int kImageNamePartLength = 20;
const QStringList kFlightKeys = {"from", "to", "flightNumber", "date", "time", "seat", "carrier"};

QString FirstFieldValue(const InvoiceInfo& invoice, const QString& key) {
    for (const FieldItem& field : invoice.fields)
        if (field.field == key) return field.value;
    return {};
}

QString LastFieldValue(const InvoiceInfo& invoice, const QString& key) {
    for (auto field = invoice.fields.crbegin(); field != invoice.fields.crend(); ++field)
        if (field->field == key) return field->value;
    return {};
}

// An air itinerary is named after its first flight, whatever else its
// field list holds under the flight's keys.
QString ImageNameValue(const InvoiceInfo& invoice, const FieldItem& namingField) {
    QString value;
    if (CAppUtility::GetInvoiceFieldText(namingField, value, invoice)) return value;
    const QString& key = namingField.field;
    if (invoice.invoiceType == SheetRules::kAirItineraryType && kFlightKeys.contains(key)) {
        const QString flights = LastFieldValue(invoice, QStringLiteral("flights"));
        return CAppUtility::GetPackedValue(flights.section(QStringLiteral("&&"), 0, 0), key);
    }
    value = FirstFieldValue(invoice, key);
    if (key == QLatin1String("invoiceType") && !value.isEmpty())
        return CAppUtility::GetInvoiceTypeName(LeadingInteger(value));
    return value;
}

}  // namespace

QString CInvoiceExporter::BuildImageFileName(const InvoiceInfo& invoice, const QString& prefix, int& numberedNames) {
    const QList<FieldItem> namingFields = CAppUtility::GetNamingFields(invoice);
    QString name;
    for (qsizetype i = 0; i < namingFields.size(); ++i) {
        const QString value = ImageNameValue(invoice, namingFields[i]);
        if (value.isEmpty()) continue;
        name += value.left(kImageNamePartLength);
        if (i + 1 < namingFields.size()) name += u'_';
    }
    CAppUtility::RemoveInvalidFileNameChars(name);
    if (!name.isEmpty()) return name;
    return prefix + QString::asprintf("%04d", ++numberedNames);
}
