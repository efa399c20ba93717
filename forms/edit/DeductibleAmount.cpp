/*
 * Works out the deductible tax of one invoice as text. DeductibleAmount chooses the method by
 * invoice type: it copies the invoice's own tax field, multiplies a ticket or flight base by a
 * rate from the table, or applies the goods rules. The helpers get their input by scanning the
 * invoice's list of named fields, and nothing is kept between calls.
 */
#include "DeductibleAmount.h"

#include <CAppUtility.h>
#include <NumberText.h>

namespace {

QString Amount(double value) { return QString::asprintf("%.2f", value); }

// The last value of the field, or an empty text.
QString LastFieldValue(const InvoiceInfo& invoice, const QString& key) {
    // The scan does not stop at a match, so a later duplicate replaces an earlier value, even with
    // an empty one.
    QString value;
    for (const FieldItem& field : invoice.fields)
        if (field.field == key) value = field.value;
    return value;
}

// Train, bus and ship tickets: the face amount, or 0 for a ticket without a
// passenger name.
double TicketBase(const InvoiceInfo& invoice) {
    double base = 0;
    for (const FieldItem& field : invoice.fields) {
        // Only a name field that is present and empty gives 0; an invoice without such a field
        // keeps its amount.
        if (field.field == QLatin1String("name") && field.value.isEmpty()) return 0;
        if (field.field == QLatin1String("amountTax")) base = LeadingDecimal(field.value);
    }
    return base;
}

// An air itinerary: fare and fuel surcharge; nothing for an international
// flight or one without a passenger name.
double FlightBase(const InvoiceInfo& invoice) {
    double fare = 0;
    double surcharge = 0;
    for (const FieldItem& field : invoice.fields) {
        if (field.field == QLatin1String("name") && field.value.isEmpty()) return surcharge;
        // Returns at once, so that a fare or surcharge read earlier in the list is dropped too.
        if (field.field == QLatin1String("internationalFlag") && field.value.contains(QStringLiteral("国际"))) return 0;
        if (field.field == QLatin1String("totalAmount")) fare = LeadingDecimal(field.value);
        if (field.field == QLatin1String("fuelSurcharge")) surcharge = LeadingDecimal(field.value);
    }
    return fare + surcharge;
}

struct Goods {
    QString name;
    double tax = 0;
};

// Lines are separated by "&&", entries by "&0_0&", and key and value by ":". The tax adds up over
// the lines while the name is the last one read:
// "commodityName:A&0_0&tax:1.50&&commodityName:B&0_0&tax:2.00" gives B and 3.50.
Goods ReadGoods(const InvoiceInfo& invoice) {
    Goods goods;
    for (const FieldItem& field : invoice.fields) {
        if (field.field != QLatin1String("invoiceLists")) continue;
        for (const QString& line : CAppUtility::Split(QStringLiteral("&&"), field.value)) {
            for (const QString& entry : CAppUtility::Split(QStringLiteral("&0_0&"), line)) {
                const QStringList parts = CAppUtility::Split(QStringLiteral(":"), entry);
                // An entry without a value has no parts[1] to read.
                if (parts.size() < 2) continue;
                if (parts[0] == QLatin1String("commodityName")) goods.name = parts[1];
                if (parts[0] == QLatin1String("tax")) goods.tax += LeadingDecimal(parts[1]);
            }
        }
        // Only the first goods list counts.
        break;
    }
    return goods;
}

// The ordinary VAT invoice: each rule whose first text occurs in the goods
// name decides anew; its second texts exclude (use 0) or admit (use 1) goods.
QString GoodsDeductible(const InvoiceInfo& invoice, const QList<DeductRule>& rules, QString D) {
    const Goods goods = ReadGoods(invoice);
    for (const DeductRule& rule : rules) {
        // A rule that does not match leaves D as earlier rules set it, so the last matching rule
        // wins and the order of the rules matters.
        if (!goods.name.contains(rule.one)) continue;
        if (rule.use == 0 && rule.two.isEmpty()) D = Amount(goods.tax);
        for (const QString& text : rule.two) {
            const bool found = goods.name.contains(text);
            if (rule.use == 0) D = found ? QString() : Amount(goods.tax);
            else D = found ? Amount(goods.tax) : QString();
            // The first text found settles the rule. With use 0 and the texts A and B, a name
            // containing only A must stay empty; going on to B would set the tax again.
            if (found) break;
        }
    }
    return D;
}

}  // namespace

QString DeductibleAmount(const InvoiceInfo& invoice, const QList<TaxRateItem>& taxRates,
                         const QList<DeductRule>& deductRules) {
    const int type = invoice.invoiceType;
    QString D;
    if (type == 1 || type == 8 || type == 14) {
        D = LastFieldValue(invoice, QStringLiteral("totalTax"));
    } else {
        // A type without an entry in the table stays empty, even type 10, whose result does not
        // use the rate. When several entries fit, the last one decides for tickets and flights:
        // 100.00 at 0.09 gives "9.00".
        for (const TaxRateItem& rate : taxRates) {
            if (rate.invoiceType != type) continue;
            const double r = rate.formulaResults;
            if (type == 20 || type == 22 || type == 26) D = Amount(r * TicketBase(invoice));
            else if (type == 27) D = Amount(FlightBase(invoice) * r);
            else if (type == 10) D = GoodsDeductible(invoice, deductRules, D);
        }
    }
    // Compared as text, because the total tax is copied from the invoice as written and may spell
    // zero in several ways.
    if (D == QLatin1String("0.00") || D == QLatin1String("0.0") || D == QLatin1String("0")) D.clear();
    return D;
}
