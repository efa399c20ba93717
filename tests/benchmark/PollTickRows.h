#pragma once

// What the poll-tick benchmarks of the invoice lists share: 35 rows of one
// kind of invoice, one of which changes its check state between two ticks,
// and the count of cells the list paints per tick.
#include <CListCtrlCl.h>
#include <CListCtrlDelegate.h>
#include <InvoiceInfo.h>

#include <QList>
#include <QString>

#include <benchmark/benchmark.h>

namespace PollTickRows {

constexpr int kRows = 35;
constexpr int kChangedRow = 17;
constexpr int kBeingChecked = 4;
constexpr int kVerified = 2;

inline FieldItem Field(const char* key, const QString& value) {
    FieldItem field;
    field.field = key;
    field.value = value;
    return field;
}

inline InvoiceInfo Invoice(int id, int state) {
    InvoiceInfo invoice;
    invoice.id = id;
    invoice.invoiceType = 1;
    invoice.collectionType = 1;
    invoice.examineState = state;
    invoice.examineStateDesc = QString::fromUtf8(state == kBeingChecked ? "识别中" : "查验成功");
    invoice.invoiceCode = "3100232130";
    invoice.invoiceNumber = QString("%1").arg(id, 8, 10, QChar('0'));
    invoice.billingDate = "2024-03-19";
    invoice.totalAmount = "600.00";
    invoice.amountTax = "678.00";
    invoice.trueAmount = "678.00";
    invoice.costType = QString::fromUtf8("办公费");
    invoice.inputTime = "2024-03-21 09:15:32.0";
    invoice.pushState = QString::fromUtf8("未推送");
    invoice.fields = {Field("invoiceCode", invoice.invoiceCode), Field("invoiceNumber", invoice.invoiceNumber),
                      Field("billingDate", invoice.billingDate),
                      Field("salesName", QString::fromUtf8("上海明远办公用品有限公司")),
                      Field("amountTax", invoice.amountTax)};
    return invoice;
}

// The rows as two ticks see them: the changed invoice in the given state,
// every other one verified.
inline QList<InvoiceInfo> Rows(int changedState) {
    QList<InvoiceInfo> rows;
    for (int row = 0; row < kRows; ++row) rows.append(Invoice(row + 1, row == kChangedRow ? changedState : kVerified));
    return rows;
}

inline void CountPaintedCells(benchmark::State& state, const CListCtrlCl& list, long long before) {
    const double painted = double(list.Delegate().PaintedCells() - before);
    state.counters["cells_painted_per_tick"] = painted / double(state.iterations());
}

}  // namespace PollTickRows
