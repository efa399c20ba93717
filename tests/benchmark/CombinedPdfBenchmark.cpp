// The combined PDF export (多票) of 200 invoices drawn from their data,
// against libharu alone building the same 200 pages from JPEG files drawn
// beforehand. The export pauses 30 ms before each invoice; its counter
// "pauses_ms" is what to take off its time. "peak_rss_mb" is the process's
// peak resident memory after the run: libharu holds every picture until the
// save.
#include <CAppUtility.h>
#include <CDlgProgress.h>
#include <CInvoiceExporter.h>
#include <ProgramFontConfig.h>
#include <ScratchEnvironment.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <benchmark/benchmark.h>
#include <hpdf.h>

#include <fstream>
#include <string>

namespace {

constexpr int kInvoices = 200;
constexpr double kPauseMs = 30;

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

double PeakResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

void BM_CombinedExportOfDrawnInvoices(benchmark::State& state) {
    CDlgProgress progress;
    CInvoiceExporter exporter(CInvoiceExporter::Host::Ledger, progress);
    for (int i = 0; i < kInvoices; ++i) exporter.m_vecSelInvoices.append(TypedVat(i + 1));
    exporter.m_bExportInvoice = true;
    const QString target = Scratch(QStringLiteral("combined.pdf"));
    for (auto _ : state) {
        exporter.ExportPdfCombined(nullptr, target);
        if (!QFile::exists(target)) state.SkipWithError("nothing written");
    }
    state.counters["pauses_ms"] = kInvoices * kPauseMs;
    state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}
BENCHMARK(BM_CombinedExportOfDrawnInvoices)->Unit(benchmark::kMillisecond)->Iterations(1);

void HPDF_STDCALL IgnorePdfError(HPDF_STATUS, HPDF_STATUS, void*) {}

void BM_LibharuPagesOfDrawnJpegs(benchmark::State& state) {
    CDlgProgress progress;
    CInvoiceExporter exporter(CInvoiceExporter::Host::Ledger, progress);
    QStringList pictures;
    for (int i = 0; i < kInvoices; ++i) {
        pictures.append(Scratch(QStringLiteral("drawn%1.jpg").arg(i)));
        if (!exporter.SaveVirtualImage(pictures.last(), TypedVat(i + 1))) state.SkipWithError("nothing drawn");
    }
    const QByteArray target = QFile::encodeName(Scratch(QStringLiteral("alone.pdf")));
    for (auto _ : state) {
        HPDF_Doc pdf = HPDF_New(IgnorePdfError, nullptr);
        for (const QString& picture : pictures) {
            HPDF_Page page = HPDF_AddPage(pdf);
            HPDF_Image image = HPDF_LoadJpegImageFromFile(pdf, QFile::encodeName(picture).constData());
            HPDF_Page_SetWidth(page, 680.16f);
            HPDF_Page_SetHeight(page, 396.72f);
            HPDF_Page_DrawImage(page, image, 0, 0, 680.16f, 396.72f);
        }
        HPDF_SaveToFile(pdf, target.constData());
        HPDF_Free(pdf);
    }
}
BENCHMARK(BM_LibharuPagesOfDrawnJpegs)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    ScratchEnvironment::Prepare();
    UseProgramFontConfig();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(ScratchEnvironment::Root()).removeRecursively();
    return 0;
}
