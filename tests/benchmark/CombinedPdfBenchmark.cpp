// The combined PDF export (多票) of 200 drawn invoices, whose pictures are
// JPEG files on the stand-in that the export fetches as it fetches every
// invoice picture, against libharu alone building the same 200 pages from
// the same JPEG files on disk. The export's time is reported with its 30 ms
// pause before each invoice taken off, and the downloads alone beside them;
// one benchmark runs the export and libharu alone in turns and reports both,
// libharu's save apart, since the save's own time swings the most.
// "peak_rss_mb" is the process's peak
// resident memory after the run: libharu holds every picture until the save.
// The review tree's engine exports the same invoices beside the ledger's in
// each round, so that the form options are seen to add no work per page.
#include "BenchmarkMain.h"

#include <CDlgProgress.h>
#include <CInvoiceExporter.h>
#include <CServiceClient.h>
#include <CViewExpenseManageTree.h>
#include <DevService.h>
#include <NetworkState.h>
#include <ScratchEnvironment.h>
#include <ServiceRoot.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <hpdf.h>

#include <chrono>
#include <fstream>
#include <string>

namespace {

constexpr int kInvoices = 200;
constexpr std::chrono::milliseconds kPause(30);

InvoiceInfo TypedVat(int number) {
    InvoiceInfo invoice;
    invoice.invoiceType = 1;
    invoice.collectionType = 4;
    invoice.invoiceCode = QStringLiteral("044001900111");
    invoice.invoiceNumber = QStringLiteral("%1").arg(number, 8, 10, QChar('0'));
    invoice.billingDate = QStringLiteral("2024年03月01日");
    FieldItem goods;
    goods.field = QStringLiteral("invoiceLists");
    goods.value = QStringLiteral("commodityName:*办公用品*打印纸&0_0&unit:包&0_0&quantity:2&0_0&amount:100.00&0_0&"
                                 "taxRate:0.13&0_0&tax:13.00");
    invoice.fields = {goods};
    return invoice;
}

QString Scratch(const QString& name) { return QDir(ScratchEnvironment::Root()).filePath(name); }
QString DrawnPicture(int index) { return Scratch(QStringLiteral("drawn%1.jpg").arg(index)); }
QString StoredName(int index) { return QStringLiteral("drawn/%1.jpg").arg(index); }

// Each invoice drawn once as the export draws one, kept on disk for libharu
// alone and on the stand-in as the invoice's picture.
bool DrawAndStorePictures() {
    CDlgProgress progress;
    CInvoiceExporter exporter(CInvoiceExporter::Host::Ledger, progress);
    for (int i = 0; i < kInvoices; ++i) {
        QFile picture(DrawnPicture(i));
        if (!exporter.SaveVirtualImage(picture.fileName(), TypedVat(i + 1)) || !picture.open(QIODevice::ReadOnly))
            return false;
        DevService::Instance().StoreFile(StoredName(i), picture.readAll(), true);
    }
    return true;
}

bool StoreThePictures() {
    DevService::Instance().Reset();
    SetServiceRoot(DevService::Instance().RootUrl());
    NetworkState::ForceOffline(false);
    return DrawAndStorePictures();
}

double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

using Seconds = std::chrono::duration<double>;

void SelectTheInvoices(CInvoiceExporter& exporter) {
    for (int i = 0; i < kInvoices; ++i) {
        exporter.m_vecSelInvoices.append(TypedVat(i + 1));
        exporter.m_vecSelInvoices.last().imgPath = StoredName(i);
    }
    exporter.m_bExportInvoice = true;
}

// The export's own time: its pause before each invoice is taken off.
Seconds TimedExport(benchmark::State& state, CInvoiceExporter& exporter) {
    const QString target = Scratch(QStringLiteral("combined.pdf"));
    const auto start = std::chrono::steady_clock::now();
    exporter.ExportPdfCombined(nullptr, target);
    const Seconds spent = std::chrono::steady_clock::now() - start - kInvoices * kPause;
    if (!QFile::exists(target)) state.SkipWithError("nothing written");
    return spent;
}

void BM_CombinedExportOfDrawnInvoices(benchmark::State& state) {
    CDlgProgress progress;
    CInvoiceExporter exporter(CInvoiceExporter::Host::Ledger, progress);
    SelectTheInvoices(exporter);
    for (auto _ : state) state.SetIterationTime(TimedExport(state, exporter).count());
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_CombinedExportOfDrawnInvoices)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// What the export cannot do without beyond libharu's work: fetching each
// picture from the stand-in as the export fetches it.
void BM_DownloadsOfThePictures(benchmark::State& state) {
    const QString local = Scratch(QStringLiteral("fetched.jpg"));
    for (auto _ : state)
        for (int i = 0; i < kInvoices; ++i)
            if (g_ServiceClient.DownloadImg(local, StoredName(i), true) != 0) state.SkipWithError("not fetched");
}
BENCHMARK(BM_DownloadsOfThePictures)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void HPDF_STDCALL IgnorePdfError(HPDF_STATUS, HPDF_STATUS, void*) {}

struct LibharuTimes {
    Seconds pages;  // the pages built from the JPEG files
    Seconds save;   // the document written to its file
};

LibharuTimes LibharuPagesOfDrawnJpegs() {
    const QByteArray target = QFile::encodeName(Scratch(QStringLiteral("alone.pdf")));
    const auto start = std::chrono::steady_clock::now();
    HPDF_Doc pdf = HPDF_New(IgnorePdfError, nullptr);
    for (int i = 0; i < kInvoices; ++i) {
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Image image = HPDF_LoadJpegImageFromFile(pdf, QFile::encodeName(DrawnPicture(i)).constData());
        HPDF_Page_SetWidth(page, 680.16f);
        HPDF_Page_SetHeight(page, 396.72f);
        HPDF_Page_DrawImage(page, image, 0, 0, 680.16f, 396.72f);
    }
    const auto built = std::chrono::steady_clock::now();
    HPDF_SaveToFile(pdf, target.constData());
    HPDF_Free(pdf);
    return {built - start, std::chrono::steady_clock::now() - built};
}

void BM_LibharuPagesOfDrawnJpegs(benchmark::State& state) {
    for (auto _ : state) {
        const LibharuTimes times = LibharuPagesOfDrawnJpegs();
        state.counters["save_ms"] = times.save.count() * 1000;
    }
}
BENCHMARK(BM_LibharuPagesOfDrawnJpegs)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The export and libharu alone one right after the other in each round, so
// that both meet the same load: the export's own time (pause taken off),
// libharu's with its save apart, and what the export adds beyond libharu.
void BM_ExportBesideLibharu(benchmark::State& state) {
    CDlgProgress progress;
    CInvoiceExporter exporter(CInvoiceExporter::Host::Ledger, progress);
    SelectTheInvoices(exporter);
    Seconds exportTime{}, libharuTime{}, libharuSave{};
    for (auto _ : state) {
        exportTime += TimedExport(state, exporter);
        const LibharuTimes times = LibharuPagesOfDrawnJpegs();
        libharuTime += times.pages + times.save;
        libharuSave += times.save;
    }
    const double rounds = double(state.iterations());
    state.counters["export_ms"] = exportTime.count() * 1000 / rounds;
    state.counters["libharu_ms"] = libharuTime.count() * 1000 / rounds;
    state.counters["libharu_save_ms"] = libharuSave.count() * 1000 / rounds;
    state.counters["beyond_libharu_ms"] = (exportTime - libharuTime).count() * 1000 / rounds;
    state.counters["ratio"] = exportTime / libharuTime;
}
BENCHMARK(BM_ExportBesideLibharu)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The ledger's engine and the review tree's on the same pictures, one right
// after the other in each round; each time with its pauses taken off.
void BM_ReviewBesideLedger(benchmark::State& state) {
    CDlgProgress progress;
    CInvoiceExporter ledger(CInvoiceExporter::Host::Ledger, progress);
    SelectTheInvoices(ledger);
    CViewExpenseManageTree tree;
    SelectTheInvoices(tree.m_exporter);
    Seconds ledgerTime{}, reviewTime{};
    for (auto _ : state) {
        ledgerTime += TimedExport(state, ledger);
        reviewTime += TimedExport(state, tree.m_exporter);
    }
    const double rounds = double(state.iterations());
    state.counters["ledger_ms"] = ledgerTime.count() * 1000 / rounds;
    state.counters["review_ms"] = reviewTime.count() * 1000 / rounds;
    state.counters["ratio"] = reviewTime / ledgerTime;
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_ReviewBesideLedger)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv,
                               {.scratch = true, .programFonts = true, .standInSources = BW_SOURCE_DIR,
                                .standInPython = BW_PYTHON, .prepare = StoreThePictures});
}
