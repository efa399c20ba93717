// The ledger-side detail dialog drawing a VAT invoice into a JPEG file
// (SetVirtualInvoice and DrawVirtualImageToFile, 2834 × 1653, quality 80)
// against the same renderer into a QImage and TurboJPEG encoding those
// pixels at that quality: the dialog's hand-over to the shared
// drawing-to-file code should add no copy or draw of its own.
#include "BenchmarkFixtures.h"
#include "BenchmarkMain.h"

#include <CCDlgBillManageModify.h>
#include <CDC.h>
#include <InvoiceLayouts.h>
#include <ScratchEnvironment.h>
#include <VirtualImageFile.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

namespace {

constexpr int kWidth = 2834;
constexpr int kHeight = 1653;

using BenchmarkFixtures::DrawnVat;

QString Target() { return QDir(ScratchEnvironment::Root()).filePath(QStringLiteral("drawn.jpg")); }

void BM_DialogDrawsToFile(benchmark::State& state) {
    CCDlgBillManageModify dialog;
    QImage reference(1, 1, QImage::Format_RGB32);
    CDC host(&reference);
    const InvoiceInfo invoice = DrawnVat();
    for (auto _ : state) {
        dialog.SetVirtualInvoice(invoice);
        if (!dialog.DrawVirtualImageToFile(&host, Target(), 1, 80, 0, 0, kWidth, kHeight))
            state.SkipWithError("nothing written");
    }
}
BENCHMARK(BM_DialogDrawsToFile)->Unit(benchmark::kMillisecond);

void BM_RendererAndTurboJpeg(benchmark::State& state) {
    const InvoiceInfo invoice = DrawnVat();
    const QList<GoodsRow> rows = VirtualImageFile::GoodsRowsOf(invoice);
    tjhandle encoder = tjInitCompress();
    for (auto _ : state) {
        QImage picture(kWidth, kHeight, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            CDC dc(&picture);
            InvoiceLayouts::DrawLedgerPage(dc, {invoice, rows}, CRect(0, 0, kWidth, kHeight), 1);
        }
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        tjCompress2(encoder, picture.constBits(), kWidth, int(picture.bytesPerLine()), kHeight, TJPF_BGRX, &jpeg,
                    &size, TJSAMP_420, 80, 0);
        QFile file(Target());
        if (file.open(QIODevice::WriteOnly)) file.write(reinterpret_cast<const char*>(jpeg), qint64(size));
        tjFree(jpeg);
    }
    tjDestroy(encoder);
}
BENCHMARK(BM_RendererAndTurboJpeg)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarkProgram(argc, argv, {.scratch = true, .programFonts = true}); }
