/*
 * Unpacks the goods lines of an invoice from packed field texts into rows of key-and-value cells.
 * BuildGoodsRows picks the fields by side, AppendRows cuts each text into rows and items, and
 * GoodsCell cuts an item at its colon.
 */
#include "GoodsRows.h"

#include <CAppUtility.h>

#include <algorithm>
#include <array>

namespace {

const QString kGoodsKey = QStringLiteral("invoiceLists");
constexpr std::array kVatTypes{1, 2, 4, 10, 11, 14, 8, 21};

// An empty item text has neither key nor value; it still takes its place in
// the row, so that the cells after it keep their positions.
FieldItem GoodsCell(const QString& itemText) {
    const QStringList parts = CAppUtility::Split(QStringLiteral(":"), itemText);
    FieldItem cell;
    cell.fieldCn = parts.value(0);
    cell.value = parts.size() >= 2 ? parts[1] : QStringLiteral(" ");
    return cell;
}

// Adds to the rows already there, so several fields build one list. "name:pen&0_0&qty:2&&name:ink"
// gives a row of two cells and then a row of one.
void AppendRows(const QString& packed, QList<GoodsRow>& rows) {
    for (const QString& rowText : CAppUtility::Split(QStringLiteral("&&"), packed)) {
        GoodsRow row;
        for (const QString& itemText : CAppUtility::Split(QStringLiteral("&0_0&"), rowText)) row.append(GoodsCell(itemText));
        rows.append(row);
    }
}

}  // namespace

QList<GoodsRow> BuildGoodsRows(const InvoiceInfo& invoice, GoodsRowsSide side) {
    QList<GoodsRow> rows;
    if (side == GoodsRowsSide::Ledger) {
        // Other types, 3 for example, give no rows here even when they carry the field.
        if (std::find(kVatTypes.begin(), kVatTypes.end(), invoice.invoiceType) == kVatTypes.end()) return rows;
        const auto first = std::find_if(invoice.fields.cbegin(), invoice.fields.cend(),
                                        [](const FieldItem& field) { return field.field == kGoodsKey; });
        if (first != invoice.fields.cend()) AppendRows(first->value, rows);
        return rows;
    }
    for (const FieldItem& field : invoice.fields)
        if (field.field == kGoodsKey) AppendRows(field.value, rows);
    return rows;
}
