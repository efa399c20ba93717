// One tick of the my-forms invoice list's poll with 35 rows and one invoice
// whose check finished, without the request: reconciling the rows with the
// fresh list (one row rewritten) against refilling every row. Both include
// the repaint the change causes on the shown list.
#include "BenchmarkMain.h"
#include "StandInSignIn.h"

#include <CAppConfig.h>
#include <CListCtrlDelegate.h>
#include <CViewExpenseList.h>
#include <Globals.h>

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 35;
constexpr int kChangedRow = 17;
constexpr int kBeingChecked = 4;
constexpr int kVerified = 2;

FieldItem Field(const char* key, const QString& value) {
    FieldItem field;
    field.field = key;
    field.value = value;
    return field;
}

InvoiceInfo Invoice(int id, int state) {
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
    invoice.fields = {Field("invoiceCode", invoice.invoiceCode), Field("invoiceNumber", invoice.invoiceNumber),
                      Field("billingDate", invoice.billingDate),
                      Field("salesName", QString::fromUtf8("上海明远办公用品有限公司")),
                      Field("amountTax", invoice.amountTax)};
    return invoice;
}

// The form's invoices as two ticks see them: the changed one being checked,
// then checked.
QList<InvoiceInfo> Invoices(int changedState) {
    QList<InvoiceInfo> invoices;
    for (int row = 0; row < kRows; ++row)
        invoices.append(Invoice(row + 1, row == kChangedRow ? changedState : kVerified));
    return invoices;
}

bool Prepare() {
    if (!SignInToStandIn()) return false;
    QString version;
    g_AppConfig.LoadTitleFields(version, g_AppConfig.TitleFields, BW_SOURCE_DIR "/res/TitleField.xml");
    return !g_AppConfig.TitleFields.isEmpty();
}

std::unique_ptr<CViewExpenseList> ShownList() {
    auto list = std::make_unique<CViewExpenseList>();
    list->resize(1000, 1100);
    list->show();
    while (list->windowHandle() == nullptr || !list->windowHandle()->isExposed()) QApplication::processEvents();
    // The list's place as the layout gives it, tall enough for every row.
    list->m_listInvoice.setGeometry(5, 75, 980, 40 + kRows * 24);
    list->m_listInvoice.show();
    list->BuildColumns();
    list->m_bill.invoices = Invoices(kBeingChecked);
    list->RefillRows();
    QApplication::processEvents();
    return list;
}

void CountPaintedCells(benchmark::State& state, const CViewExpenseList& list, long long before) {
    const double painted = double(list.m_listInvoice.Delegate().PaintedCells() - before);
    state.counters["cells_painted_per_tick"] = painted / double(state.iterations());
}

void BM_FormTickReconcilingOneChangedRow(benchmark::State& state) {
    auto list = ShownList();
    const QList<InvoiceInfo> ticks[] = {Invoices(kVerified), Invoices(kBeingChecked)};
    int turn = 0;
    const long long paintedBefore = list->m_listInvoice.Delegate().PaintedCells();
    for (auto _ : state) {
        list->ReconcileRows(ticks[turn]);
        list->m_bill.invoices = ticks[turn];
        QApplication::processEvents();
        turn ^= 1;
    }
    CountPaintedCells(state, *list, paintedBefore);
}
BENCHMARK(BM_FormTickReconcilingOneChangedRow)->Unit(benchmark::kMicrosecond);

void BM_FormTickRefillingEveryRow(benchmark::State& state) {
    auto list = ShownList();
    const QList<InvoiceInfo> ticks[] = {Invoices(kVerified), Invoices(kBeingChecked)};
    int turn = 0;
    const long long paintedBefore = list->m_listInvoice.Delegate().PaintedCells();
    for (auto _ : state) {
        list->m_bill.invoices = ticks[turn];
        list->RefillRows();
        QApplication::processEvents();
        turn ^= 1;
    }
    CountPaintedCells(state, *list, paintedBefore);
}
BENCHMARK(BM_FormTickRefillingEveryRow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarkProgram(
        argc, argv, {.scratch = true, .standInSources = BW_SOURCE_DIR, .standInPython = BW_PYTHON, .prepare = Prepare});
}
