// One polling tick of the purchase entry view with 35 rows on the page and
// one invoice changed, without the request: merging the fresh page into the
// list (one row rewritten) against refilling every row of the page. Both
// include the repaint the change causes on the shown list.
#include "BenchmarkMain.h"

#include <CAppConfig.h>
#include <CListCtrlDelegate.h>
#include <CViewBillInputPurchase.h>
#include <Globals.h>

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 35;
constexpr int kChangedRow = 17;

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
    invoice.examineStateDesc = QString::fromUtf8(state == 4 ? "识别中" : "查验成功");
    invoice.invoiceCode = "3100232130";
    invoice.invoiceNumber = QString("%1").arg(id, 8, 10, QChar('0'));
    invoice.billingDate = "2024-03-19";
    invoice.totalAmount = "600.00";
    invoice.amountTax = "678.00";
    invoice.inputTime = "2024-03-21 09:15:32.0";
    invoice.pushState = QString::fromUtf8("未推送");
    invoice.fields = {Field("invoiceCode", invoice.invoiceCode), Field("invoiceNumber", invoice.invoiceNumber),
                      Field("salesName", QString::fromUtf8("上海明远办公用品有限公司")),
                      Field("amountTax", invoice.amountTax)};
    return invoice;
}

// The page as two ticks see it: the changed invoice pending, then recognised.
QList<InvoiceInfo> Page(int changedState) {
    QList<InvoiceInfo> page;
    for (int row = 0; row < kRows; ++row) page.append(Invoice(row + 1, row == kChangedRow ? changedState : 2));
    return page;
}

void LoadColumns() {
    QString version;
    g_AppConfig.LoadTitleFields(version, g_AppConfig.TitleFields, BW_SOURCE_DIR "/res/TitleField.xml");
}

std::unique_ptr<CViewBillInputPurchase> ShownView() {
    auto view = std::make_unique<CViewBillInputPurchase>();
    view->resize(1600, 1000);
    view->show();
    while (view->windowHandle() == nullptr || !view->windowHandle()->isExposed()) QApplication::processEvents();
    // The list's place as the layout gives it, tall enough for the page.
    view->m_listInvoice.setGeometry(5, 75, 940, 40 + kRows * 24);
    view->InitListColumns();
    view->m_vecInvoice = Page(4);
    for (const InvoiceInfo& invoice : std::as_const(view->m_vecInvoice)) view->AddInvoiceRow(invoice, true, 0);
    QApplication::processEvents();
    return view;
}

void CountPaintedCells(benchmark::State& state, const CViewBillInputPurchase& view, long long before) {
    const double painted = double(view.m_listInvoice.Delegate().PaintedCells() - before);
    state.counters["cells_painted_per_tick"] = painted / double(state.iterations());
}

void BM_TickMergingOneChangedRow(benchmark::State& state) {
    auto view = ShownView();
    const QList<InvoiceInfo> pages[] = {Page(2), Page(4)};
    int turn = 0;
    const long long paintedBefore = view->m_listInvoice.Delegate().PaintedCells();
    for (auto _ : state) {
        view->MergePage(pages[turn], CViewBillInputPurchase::PageMergeFields::StateAndDescription);
        QApplication::processEvents();
        turn ^= 1;
    }
    CountPaintedCells(state, *view, paintedBefore);
}
BENCHMARK(BM_TickMergingOneChangedRow)->Unit(benchmark::kMicrosecond);

void BM_TickRefillingThePage(benchmark::State& state) {
    auto view = ShownView();
    const QList<InvoiceInfo> pages[] = {Page(2), Page(4)};
    int turn = 0;
    const long long paintedBefore = view->m_listInvoice.Delegate().PaintedCells();
    for (auto _ : state) {
        view->m_listInvoice.DeleteAllItems();
        view->m_vecInvoice = pages[turn];
        for (const InvoiceInfo& invoice : std::as_const(view->m_vecInvoice)) view->AddInvoiceRow(invoice, true, 0);
        QApplication::processEvents();
        turn ^= 1;
    }
    CountPaintedCells(state, *view, paintedBefore);
}
BENCHMARK(BM_TickRefillingThePage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv, {.prepare = [] {
                                   LoadColumns();
                                   return true;
                               }});
}
