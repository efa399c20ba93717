// The combined PDF export (多票) and the PDF export of one file per
// invoice (单票) of 100 invoices whose originals are one-page PDF files on
// the stand-in, each with one JPEG attachment, from the form host and from
// the ledger host side by side. The hosts differ only in the listing their
// attachments come from and in the names of the files. The times are
// reported with the export's 30 ms pause before each invoice and each
// attachment taken off.
#include "BenchmarkMain.h"
#include "StandInSignIn.h"

#include <CDlgProgress.h>
#include <CInvoiceExporter.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <DevService.h>
#include <ScratchEnvironment.h>
#include <TestPdf.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace {

constexpr int kInvoices = 100;
constexpr std::chrono::milliseconds kPause(30);
const QString kAttachmentId = QStringLiteral("112");  // the seeded ledger attachment

QString Scratch(const QString& name) { return QDir(ScratchEnvironment::Root()).filePath(name); }
QString OriginalName(int index) { return QStringLiteral("originals/%1.pdf").arg(index); }

// A VAT invoice's paper with a coloured box of its own on it.
QByteArray OriginalOf(int index) {
    const double shade = double(index % 10) / 10;
    return BuildTestPdf({{609.4, 396.85, 0, FilledBox(shade, 0.2, 1 - shade, 40, 40, 520, 300)}});
}

QByteArray AttachmentPicture() {
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = Scratch(QStringLiteral("attachment.jpg"));
    picture.save(path, "JPEG", 80);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The seeded ledger attachment, with its picture on the stand-in: both
// attachment listings find it.
bool StoreTheAttachment() {
    QFile seeds(qEnvironmentVariable("BW_SOURCE_DIR") + QStringLiteral("/devservice/seeds/invoices.json"));
    if (!seeds.open(QIODevice::ReadOnly)) return false;
    for (const QJsonValue& record : QJsonDocument::fromJson(seeds.readAll())["ledgerInvoices"].toArray()) {
        if (QString::number(record["id"].toInt()) != kAttachmentId) continue;
        QJsonObject attachment = record.toObject();
        attachment["imgPath"] = QStringLiteral("attachments/one.jpg");
        DevService::Instance().StoreFile(QStringLiteral("attachments/one.jpg"), AttachmentPicture(), true);
        DevService::Instance().SetData({{QStringLiteral("ledgerInvoices"), QJsonArray{attachment}}});
        return true;
    }
    return false;
}

bool StoreTheOriginals() {
    qputenv("BW_PDFIUM_DIR", BW_PDFIUM_DIR);
    if (!SignInToStandIn()) return false;
    for (int i = 0; i < kInvoices; ++i) DevService::Instance().StoreFile(OriginalName(i), OriginalOf(i), true);
    return StoreTheAttachment();
}

// A scanned purchase invoice: the ledger lists its attachments among the
// purchase attachments, the form among the reimbursement attachments.
InvoiceInfo ScannedWithAttachment(int index) {
    InvoiceInfo invoice;
    invoice.invoiceType = 1;
    invoice.collectionType = 1;
    invoice.inputType = 1;
    invoice.imgPath = OriginalName(index);
    invoice.annexid = kAttachmentId;
    return invoice;
}

// Each iteration starts from `clear` and must leave `written` behind.
void TimeExports(benchmark::State& state, CInvoiceExporter::Host host,
                 const std::function<void(CInvoiceExporter&)>& exportAll, const std::function<void()>& clear,
                 const std::function<bool()>& written) {
    CDlgProgress progress;
    CInvoiceExporter exporter(host, progress);
    for (int i = 0; i < kInvoices; ++i) exporter.m_vecSelInvoices.append(ScannedWithAttachment(i));
    exporter.m_bExportInvoice = true;
    exporter.m_bExportAnnex = true;
    for (auto _ : state) {
        clear();
        const auto start = std::chrono::steady_clock::now();
        exportAll(exporter);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start - 2 * kInvoices * kPause;
        state.SetIterationTime(spent.count());
        if (!written()) state.SkipWithError("not every file written");
    }
}

void ExportCombined(benchmark::State& state, CInvoiceExporter::Host host) {
    const QString target = Scratch(QStringLiteral("combined.pdf"));
    TimeExports(
        state, host, [&](CInvoiceExporter& exporter) { exporter.ExportPdfCombined(nullptr, target); },
        [&] { QFile::remove(target); }, [&] { return QFile::exists(target); });
}

void ExportPerInvoice(benchmark::State& state, CInvoiceExporter::Host host) {
    QDir folder(Scratch(QStringLiteral("perInvoice")));
    TimeExports(
        state, host,
        [&](CInvoiceExporter& exporter) {
            exporter.m_strPdfExportPath = folder.filePath(QStringLiteral("发票影像_20240305"));
            exporter.ExportPdfPerInvoice(nullptr, {});
        },
        [&] {
            folder.removeRecursively();
            folder.mkpath(QStringLiteral("."));
        },
        [&] { return folder.entryList(QDir::Files).size() == kInvoices; });
}

void BM_LedgerCombinedPdfOfPdfOriginals(benchmark::State& state) { ExportCombined(state, CInvoiceExporter::Host::Ledger); }
void BM_FormCombinedPdfOfPdfOriginals(benchmark::State& state) {
    ExportCombined(state, CInvoiceExporter::Host::FormExport);
}
BENCHMARK(BM_LedgerCombinedPdfOfPdfOriginals)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_FormCombinedPdfOfPdfOriginals)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
void BM_LedgerPdfPerInvoiceOfPdfOriginals(benchmark::State& state) {
    ExportPerInvoice(state, CInvoiceExporter::Host::Ledger);
}
void BM_FormPdfPerInvoiceOfPdfOriginals(benchmark::State& state) {
    ExportPerInvoice(state, CInvoiceExporter::Host::FormExport);
}
BENCHMARK(BM_LedgerPdfPerInvoiceOfPdfOriginals)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_FormPdfPerInvoiceOfPdfOriginals)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarkProgram(argc, argv,
                               {.scratch = true, .programFonts = true, .standInSources = BW_SOURCE_DIR,
                                .standInPython = BW_PYTHON, .prepare = StoreTheOriginals});
}
