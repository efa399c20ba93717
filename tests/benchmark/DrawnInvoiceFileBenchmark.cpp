// The export engine saving a drawn VAT invoice with eight goods lines as a
// JPEG file (SaveVirtualImage: 2834 × 1653, quality 80, 300 dpi) against
// TurboJPEG encoding the finished picture, drawn once beforehand, at that
// quality: what the drawing and the engine's hand-over cost on top of the
// encoding alone.
#include <CDC.h>
#include <CDlgProgress.h>
#include <CInvoiceExporter.h>
#include <InvoiceLayouts.h>
#include <ProgramFontConfig.h>
#include <ScratchEnvironment.h>
#include <VirtualImageFile.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

namespace {

constexpr int kWidth = 2834;
constexpr int kHeight = 1653;
constexpr int kGoodsLines = 8;

FieldItem Field(const char* key, const QString& value) {
    FieldItem item;
    item.field = QString::fromLatin1(key);
    item.value = value;
    return item;
}

InvoiceInfo SampleVat() {
    InvoiceInfo invoice;
    invoice.invoiceType = 1;
    invoice.invoiceCode = QStringLiteral("044001900111");
    invoice.invoiceNumber = QStringLiteral("12345678");
    invoice.billingDate = QStringLiteral("2024年03月01日");
    invoice.totalAmount = QStringLiteral("904.00");
    QStringList lines;
    for (int line = 1; line <= kGoodsLines; ++line)
        lines.append(QStringLiteral("commodityName:*办公用品*打印纸%1&0_0&specificationModel:A4&0_0&unit:包&0_0&"
                                    "quantity:%1&0_0&unitPrice:100.00&0_0&amount:%2.00&0_0&taxRate:0.13&0_0&tax:%3")
                         .arg(line).arg(100 * line).arg(13.0 * line, 0, 'f', 2));
    invoice.fields = {Field("purchaserName", QStringLiteral("示例科技有限公司")),
                      Field("salesName", QStringLiteral("深圳市办公用品有限公司")),
                      Field("amountTax", QStringLiteral("4068.00")), Field("totalTax", QStringLiteral("468.00")),
                      Field("invoiceLists", lines.join(QStringLiteral("&&")))};
    return invoice;
}

QString Target() { return QDir(ScratchEnvironment::Root()).filePath(QStringLiteral("drawn.jpg")); }

void BM_SaveVirtualImage(benchmark::State& state) {
    CDlgProgress progress;
    CInvoiceExporter exporter(CInvoiceExporter::Host::Ledger, progress);
    const InvoiceInfo invoice = SampleVat();
    for (auto _ : state)
        if (!exporter.SaveVirtualImage(Target(), invoice)) state.SkipWithError("nothing written");
    if (exporter.m_vecGoodsRows.size() != kGoodsLines) state.SkipWithError("the goods lines were not read");
}
BENCHMARK(BM_SaveVirtualImage)->Unit(benchmark::kMillisecond);

void BM_TurboJpegOfTheFinishedPicture(benchmark::State& state) {
    const InvoiceInfo invoice = SampleVat();
    const QList<GoodsRow> rows = VirtualImageFile::GoodsRowsOf(invoice);
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        CDC dc(&picture);
        InvoiceLayouts::DrawLedgerPage(dc, {invoice, rows}, CRect(0, 0, kWidth, kHeight), 1);
    }
    tjhandle encoder = tjInitCompress();
    for (auto _ : state) {
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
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
