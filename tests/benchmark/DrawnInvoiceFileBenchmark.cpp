// The export engine saving a drawn VAT invoice with eight goods lines as a
// JPEG file (SaveVirtualImage: 2834 × 1653, quality 80, 300 dpi) against
// TurboJPEG encoding the finished picture, drawn once beforehand, at that
// quality: what the drawing and the engine's hand-over cost on top of the
// encoding alone.
#include "BenchmarkFixtures.h"
#include "BenchmarkMain.h"

#include <CDC.h>
#include <CDlgProgress.h>
#include <CInvoiceExporter.h>
#include <InvoiceLayouts.h>
#include <ScratchEnvironment.h>
#include <VirtualImageFile.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

namespace {

// The reference picture must have the size SaveVirtualImage writes, or the two timings would cover
// different pixel counts.
constexpr int kWidth = 2834;
constexpr int kHeight = 1653;
constexpr int kGoodsLines = 8;

InvoiceInfo SampleVat() {
    using BenchmarkFixtures::SetField;
    // SetField changes only fields the invoice already has, so the keys set below must be among
    // those DrawnVat fills in.
    InvoiceInfo invoice = BenchmarkFixtures::DrawnVat();
    invoice.totalAmount = QStringLiteral("904.00");
    QStringList lines;
    for (int line = 1; line <= kGoodsLines; ++line)
        lines.append(QStringLiteral("commodityName:*办公用品*打印纸%1&0_0&specificationModel:A4&0_0&unit:包&0_0&"
                                    "quantity:%1&0_0&unitPrice:100.00&0_0&amount:%2.00&0_0&taxRate:0.13&0_0&tax:%3")
                         .arg(line).arg(100 * line).arg(13.0 * line, 0, 'f', 2));
    // The amounts sum to 100 × (1 + … + 8) = 3600 and the taxes to 13 × 36 = 468, together 4068.
    SetField(invoice, "amountTax", QStringLiteral("4068.00"));
    SetField(invoice, "totalTax", QStringLiteral("468.00"));
    SetField(invoice, "invoiceLists", lines.join(QStringLiteral("&&")));
    return invoice;
}

// Both benchmarks overwrite this one file, so each timing includes a file write in the same
// folder.
QString Target() { return QDir(ScratchEnvironment::Root()).filePath(QStringLiteral("drawn.jpg")); }

void BM_SaveVirtualImage(benchmark::State& state) {
    CDlgProgress progress;
    CInvoiceExporter exporter(CInvoiceExporter::Host::Ledger, progress);
    const InvoiceInfo invoice = SampleVat();
    for (auto _ : state)
        if (!exporter.SaveVirtualImage(Target(), invoice)) state.SkipWithError("nothing written");
    // Catches a run that timed a drawing without its goods lines.
    if (exporter.m_vecGoodsRows.size() != kGoodsLines) state.SkipWithError("the goods lines were not read");
}
BENCHMARK(BM_SaveVirtualImage)->Unit(benchmark::kMillisecond);

void BM_TurboJpegOfTheFinishedPicture(benchmark::State& state) {
    const InvoiceInfo invoice = SampleVat();
    const QList<GoodsRow> rows = VirtualImageFile::GoodsRowsOf(invoice);
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    picture.fill(Qt::white);
    {
        // The inner scope ends the device context before the encoder reads the pixels.
        CDC dc(&picture);
        InvoiceLayouts::DrawLedgerPage(dc, {invoice, rows}, CRect(0, 0, kWidth, kHeight), 1);
    }
    // Created once, outside the timed loop, so that only encoding and writing are measured.
    tjhandle encoder = tjInitCompress();
    for (auto _ : state) {
        // A null buffer of size 0 makes TurboJPEG allocate the output, which tjFree must release
        // in each round.
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        // Format_RGB32 lies in memory as blue, green, red and an unused byte on little-endian
        // machines, hence TJPF_BGRX.
        if (tjCompress2(encoder, picture.constBits(), kWidth, int(picture.bytesPerLine()), kHeight, TJPF_BGRX, &jpeg,
                        &size, TJSAMP_420, 80, 0) != 0)
            state.SkipWithError("TurboJPEG refused the picture");
        QFile file(Target());
        if (file.open(QIODevice::WriteOnly)) file.write(reinterpret_cast<const char*>(jpeg), qint64(size));
        tjFree(jpeg);
    }
    tjDestroy(encoder);
}
BENCHMARK(BM_TurboJpegOfTheFinishedPicture)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarkProgram(argc, argv, {.scratch = true, .programFonts = true}); }
