#pragma once

#include <FieldRecords.h>
#include <InvoiceInfo.h>

#include <QList>

// One goods line of a VAT-type invoice: a field per item of the line, with the
// item's key in the caption text `fieldCn` and its value in `value`.
using GoodsRow = QList<FieldItem>;

enum class GoodsRowsSide {
    Ledger,  // only the VAT types, only the first "invoiceLists" field
    Entry,   // every type, every "invoiceLists" field in order
};

// The goods rows of the invoice's packed "invoiceLists" texts: rows joined by
// "&&", items by "&0_0&", each item a key, ":" and a value. An item without a
// value gets " "; text after a second colon is dropped.
QList<GoodsRow> BuildGoodsRows(const InvoiceInfo& invoice, GoodsRowsSide side);
