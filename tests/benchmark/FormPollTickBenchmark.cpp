// One tick of the my-forms invoice list's poll with 35 rows and one invoice
// whose check finished, without the request: reconciling the rows with the
// fresh list (one row rewritten) against refilling every row. Both include
// the repaint the change causes on the shown list.
#include "BenchmarkMain.h"
#include "PollTickRows.h"
#include "StandInSignIn.h"

#include <CAppConfig.h>
#include <CViewExpenseList.h>
#include <Globals.h>

#include <QApplication>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace PollTickRows;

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
    list->m_bill.invoices = Rows(kBeingChecked);
    list->RefillRows();
    QApplication::processEvents();
    return list;
}

// Ticks that turn the changed invoice from being checked to checked and back.
template <typename Tick>
void RunTicks(benchmark::State& state, Tick tick) {
    auto list = ShownList();
    const QList<InvoiceInfo> ticks[] = {Rows(kVerified), Rows(kBeingChecked)};
    int turn = 0;
    const long long paintedBefore = list->m_listInvoice.Delegate().PaintedCells();
    for (auto _ : state) {
        tick(*list, ticks[turn]);
        QApplication::processEvents();
        turn ^= 1;
    }
    CountPaintedCells(state, list->m_listInvoice, paintedBefore);
}

void BM_FormTickReconcilingOneChangedRow(benchmark::State& state) {
    RunTicks(state, [](CViewExpenseList& list, const QList<InvoiceInfo>& fresh) {
        list.ReconcileRows(fresh);
        list.m_bill.invoices = fresh;
    });
}
BENCHMARK(BM_FormTickReconcilingOneChangedRow)->Unit(benchmark::kMicrosecond);

void BM_FormTickRefillingEveryRow(benchmark::State& state) {
    RunTicks(state, [](CViewExpenseList& list, const QList<InvoiceInfo>& fresh) {
        list.m_bill.invoices = fresh;
        list.RefillRows();
    });
}
BENCHMARK(BM_FormTickRefillingEveryRow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarkProgram(
        argc, argv, {.scratch = true, .standInSources = BW_SOURCE_DIR, .standInPython = BW_PYTHON, .prepare = Prepare});
}
