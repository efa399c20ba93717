/*
 * Small stateless checks and conversions over constant tables, by which a cell's key, caption and
 * value are judged; only the field lookup reaches outside, to the exporter.
 */
#include "SheetRules.h"

#include "CInvoiceExporter.h"

#include <algorithm>
#include <utility>

namespace SheetRules {

namespace {

const QStringList kAmountKeys = {"amountTax", "totalAmount", "totalTax", "fuelSurcharge",
                                 "insurance", "deductionTax", "caacDevelopmentFund"};

const QList<std::pair<QString, QString>> kGoodsCaptions = {
    {"commodityName", "货物或应税劳务名称"}, {"specificationModel", "规格型号"}, {"unit", "单位"},
    {"quantity", "数量"}, {"unitPrice", "单价"}};
const QList<std::pair<QString, QString>> kTollCaptions = {
    {"commodityName", "项目名称"}, {"specificationModel", "车牌号"}, {"unit", "类型"},
    {"quantity", "通行日期起"}, {"unitPrice", "通行日期止"}};

}  // namespace

bool IsAmountKey(const QString& key) { return kAmountKeys.contains(key); }

QString FieldLookup(const InvoiceInfo& invoice, const QString& key) {
    QString text;
    CInvoiceExporter::GetFieldValue(invoice.invoiceType, invoice.fields, key, text);
    return text;
}

bool ContainsAny(const QString& text, const QStringList& words) {
    return std::any_of(words.cbegin(), words.cend(), [&](const QString& word) { return text.contains(word); });
}

// A fraction of 0.13 gives "13.00%"; the doubled percent sign prints as one.
QString FixedPercent(double fraction) { return QString::asprintf("%.2f%%", fraction * 100); }

bool IsOtherKindColumn(int invoiceType, const QString& key, const QString& caption) {
    // Picks the captions of the opposite kind. Key and caption must match as a pair: on type 14
    // "quantity" with "数量" is a hit, "quantity" with "通行日期起" is not.
    const auto& captions = invoiceType == kTollType ? kGoodsCaptions : kTollCaptions;
    return captions.contains({key, caption});
}

}  // namespace SheetRules
