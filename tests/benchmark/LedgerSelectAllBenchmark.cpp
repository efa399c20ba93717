// Selecting every page of a ledger of 5,000 invoices on the stand-in (25
// requests of 200, the hand-over to the view and the checks of the page
// shown), against the same 25 page requests made back to back without the
// view: the command should add little to the requests it makes.
#include "BenchmarkMain.h"
#include "StandInSignIn.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CServiceClient.h>
#include <CViewBillManage.h>
#include <DevService.h>
#include <Globals.h>
#include <ScratchEnvironment.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QMessageBox>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kInvoices = 5000;
constexpr int kPages = 25;

bool SignIn() {
    if (!SignInToStandIn()) return false;
    DevService::Instance().SeedLedger(kInvoices);
    return true;
}

std::unique_ptr<CViewBillManage> LedgerView() {
    auto view = std::make_unique<CViewBillManage>();
    view->resize(1600, 1000);
    view->show();
    while (view->windowHandle() == nullptr || !view->windowHandle()->isExposed()) QApplication::processEvents();
    view->OnInitialUpdate();
    return view;
}

// Above 2000 invoices the command asks first; the answer is OK.
void BM_SelectAllPagesCommand(benchmark::State& state) {
    SetAppMessageBoxHook([](const QMessageBox&) { return IDOK; });
    auto view = LedgerView();
    auto* allPages = view->GetDlgItem<QCheckBox>(CViewBillManage::IDC_CHECK_ALL_PAGES);
    for (auto _ : state) {
        allPages->setChecked(true);
        view->OnBnClickedSelectAllPages();
        state.PauseTiming();
        if (view->m_vecSelected.size() != kInvoices) state.SkipWithError("not every invoice was selected");
        allPages->setChecked(false);
        view->OnBnClickedSelectAllPages();
        state.ResumeTiming();
    }
    SetAppMessageBoxHook({});
}
// The work runs on a worker thread and in the stand-in, so the iterations
// are counted by the clock, not by this thread's processor time.
BENCHMARK(BM_SelectAllPagesCommand)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

void BM_PageRequestsAlone(benchmark::State& state) {
    InvoiceLedgerFilter filter;
    filter.length = QStringLiteral("200");
    for (auto _ : state) {
        QList<InvoiceInfo> all;
        for (int page = 1; page <= kPages; ++page) {
            filter.page = QString::number(page);
            QList<InvoiceInfo> invoices;
            int total = 0, pageCount = 0, curPage = 0;
            g_ServiceClient.GetInvoices(filter, invoices, total, pageCount, curPage);
            all += invoices;
        }
        if (all.size() != kInvoices) state.SkipWithError("the pages did not hold every invoice");
    }
}
BENCHMARK(BM_PageRequestsAlone)->Unit(benchmark::kMillisecond)->MinTime(5.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarkProgram(
        argc, argv, {.scratch = true, .standInSources = BW_SOURCE_DIR, .standInPython = BW_PYTHON, .prepare = SignIn});
}
