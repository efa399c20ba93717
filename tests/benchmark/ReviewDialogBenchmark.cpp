// Showing an invoice in the invoice review dialog whose original is a
// one-page PDF and whose check voucher is a three-page PDF, against the same
// two downloads with the four pages rendered by pdftoppm at 300 dots per
// inch: showing should cost little beyond fetching and rendering.
#include "BenchmarkMain.h"
#include "StandInSignIn.h"

#include <InvoiceFixtures.h>

#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CDlgExpenseManageInvoiceReject.h>
#include <CServiceClient.h>
#include <DevService.h>
#include <Globals.h>

#include <QDir>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

// Signing in comes first, and the PDFs are stored only when it succeeded. The voucher's three
// colours correspond to its three pages.
bool SignIn() {
    if (!SignInToStandIn()) return false;
    g_AppConfig.returnVoucher = 1;
    InvoiceFixtures::StorePdf("main.pdf", {Qt::red});
    InvoiceFixtures::StorePdf("voucher/7.pdf", {Qt::blue, Qt::green, Qt::magenta});
    return true;
}

// Both paths must equal the names under which SignIn stored the PDFs, because the dialog fetches
// the files by them.
InvoiceInfo Invoice() {
    InvoiceInfo invoice;
    invoice.id = 7;
    invoice.invoiceType = 1;
    invoice.examineState = 2;
    invoice.imgPath = "main.pdf";
    invoice.voucherPath = "voucher/7.pdf";
    return invoice;
}

// One dialog serves all iterations, so its construction is not timed and each pass replaces the
// invoice shown by the one before.
void BM_ShowInvoice(benchmark::State& state) {
    CDlgExpenseManageInvoiceReject dialog(nullptr);
    dialog.m_nShowMode = CDlgExpenseManageInvoiceReject::kReviewMode;
    const InvoiceInfo invoice = Invoice();
    for (auto _ : state) dialog.ShowInvoice(invoice, 2, 3, {invoice});
    // The check comes after the loop, so it costs no measured time and looks at what the last
    // ShowInvoice left behind.
    if (dialog.m_attachmentPages.size() != 1 || dialog.m_pageImage.GetImageSize().isEmpty())
        state.SkipWithError("the original and the voucher should show");
}

// execute() blocks until pdftoppm has ended, so the whole rendering falls inside the iteration.
// The stem is the prefix of the picture files it writes, one for each page.
void Render(const QString& pdf, const QString& stem) {
    QProcess::execute(QStringLiteral(BW_PDFTOPPM), {"-r", "300", "-jpeg", pdf, stem});
}

// The file names are the same in each iteration, so later passes write over the earlier files and
// the folder does not grow.
void BM_DownloadsAndPdftoppm(benchmark::State& state) {
    const QString folder = QDir::tempPath();
    for (auto _ : state) {
        g_ServiceClient.DownloadImg(folder + "/main.pdf", "main.pdf", true);
        g_ServiceClient.DownloadImg(folder + "/voucher.pdf", "voucher/7.pdf", true);
        Render(folder + "/main.pdf", folder + "/main");
        Render(folder + "/voucher.pdf", folder + "/voucher");
    }
}

}  // namespace

// Much of the work is done by other processes, so elapsed time decides the figures, and a run
// lasts at least three seconds to even out the slow iterations.
BENCHMARK(BM_ShowInvoice)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_DownloadsAndPdftoppm)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv,
                               {.scratch = true, .programFonts = true, .standInSources = BW_SOURCE_DIR,
                                .standInPython = BW_PYTHON, .prepare = [] {
                                    // The library folder is set before signing in, so it is in
                                    // place before any benchmark shows a PDF.
                                    qputenv("BW_PDFIUM_DIR", BW_PDFIUM_DIR);
                                    return SignIn();
                                }});
}
