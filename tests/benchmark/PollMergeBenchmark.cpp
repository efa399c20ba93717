// One polling tick of the purchase entry view with 35 rows on the page and
// one invoice changed, without the request: merging the fresh page into the
// list (one row rewritten) against refilling every row of the page. Both
// include the repaint the change causes on the shown list.
#include "BenchmarkMain.h"
#include "PollTickRows.h"

#include <CAppConfig.h>
#include <CViewBillInputPurchase.h>
#include <Globals.h>

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace PollTickRows;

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
    view->m_vecInvoice = Rows(4);
    for (const InvoiceInfo& invoice : std::as_const(view->m_vecInvoice)) view->AddInvoiceRow(invoice, true, 0);
    QApplication::processEvents();
    return view;
}

void BM_TickMergingOneChangedRow(benchmark::State& state) {
    auto view = ShownView();
    const QList<InvoiceInfo> pages[] = {Rows(2), Rows(4)};
    int turn = 0;
    const long long paintedBefore = view->m_listInvoice.Delegate().PaintedCells();
    for (auto _ : state) {
        view->MergePage(pages[turn], CViewBillInputPurchase::PageMergeFields::StateAndDescription);
        QApplication::processEvents();
        turn ^= 1;
    }
    CountPaintedCells(state, view->m_listInvoice, paintedBefore);
}
BENCHMARK(BM_TickMergingOneChangedRow)->Unit(benchmark::kMicrosecond);

void BM_TickRefillingThePage(benchmark::State& state) {
    auto view = ShownView();
    const QList<InvoiceInfo> pages[] = {Rows(2), Rows(4)};
    int turn = 0;
    const long long paintedBefore = view->m_listInvoice.Delegate().PaintedCells();
    for (auto _ : state) {
        view->m_listInvoice.DeleteAllItems();
        view->m_vecInvoice = pages[turn];
        for (const InvoiceInfo& invoice : std::as_const(view->m_vecInvoice)) view->AddInvoiceRow(invoice, true, 0);
        QApplication::processEvents();
        turn ^= 1;
    }
    CountPaintedCells(state, view->m_listInvoice, paintedBefore);
}
BENCHMARK(BM_TickRefillingThePage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv, {.prepare = [] {
                                   LoadColumns();
                                   return true;
                               }});
}
