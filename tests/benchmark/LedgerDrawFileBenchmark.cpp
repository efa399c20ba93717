// The ledger-side detail dialog drawing a VAT invoice into a JPEG file
// (SetVirtualInvoice and DrawVirtualImageToFile, 2834 × 1653, quality 80)
// against the same renderer into a QImage and TurboJPEG encoding those
// pixels at that quality: the dialog's hand-over to the shared
// drawing-to-file code should add no copy or draw of its own.
#include <CCDlgBillManageModify.h>
#include <CDC.h>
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

InvoiceInfo SampleVat() {
    InvoiceInfo invoice;
    invoice.invoiceType = 1;
    invoice.invoiceCode = QStringLiteral("044001900111");
    invoice.invoiceNumber = QStringLiteral("12345678");
    invoice.billingDate = QStringLiteral("2024年03月01日");
    invoice.totalAmount = QStringLiteral("113.00");
    const auto field = [](const char* key, const QString& value) {
        FieldItem item;
        item.field = QString::fromLatin1(key);
        item.value = value;
        return item;
    };
    invoice.fields = {field("purchaserName", QStringLiteral("示例科技有限公司")),
                      field("salesName", QStringLiteral("深圳市办公用品有限公司")),
                      field("amountTax", QStringLiteral("100.00")), field("totalTax", QStringLiteral("13.00")),
                      field("invoiceLists", QStringLiteral("commodityName:*办公用品*打印纸&0_0&unit:包&0_0&quantity:2&&"
                                                           "commodityName:*办公用品*笔&0_0&unit:支&0_0&quantity:10"))};
    return invoice;
}

QString Target() { return QDir(ScratchEnvironment::Root()).filePath(QStringLiteral("drawn.jpg")); }

void BM_DialogDrawsToFile(benchmark::State& state) {
    CCDlgBillManageModify dialog;
    QImage reference(1, 1, QImage::Format_RGB32);
    CDC host(&reference);
    const InvoiceInfo invoice = SampleVat();
    for (auto _ : state) {
        dialog.SetVirtualInvoice(invoice);
        if (!dialog.DrawVirtualImageToFile(&host, Target(), 1, 80, 0, 0, kWidth, kHeight))
            state.SkipWithError("nothing written");
    }
}
BENCHMARK(BM_DialogDrawsToFile)->Unit(benchmark::kMillisecond);

void BM_RendererAndTurboJpeg(benchmark::State& state) {
    const InvoiceInfo invoice = SampleVat();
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
